#include "extract/run_extraction.h"
#include <string.h>
#include "archive/decoder.h"
#include "archive/input_stream.h"
#include "extract/dest_paths.h"
#include "extract/entry_reader.h"
#include "extract/output_writer.h"
#include "fileio/file_record.h"
#include "fileio/platform_file.h"
#include "startup/host.h"
#include "startup/stops.h"
#include "startup/user_texts.h"

namespace qm::extract {

using namespace startup;
using namespace fileio;
using namespace archive;

constinit extraction_run extraction{};

/* Working texts: a folder to make, and the progress line or the question (a lead, the
 * full path, a tail). */
static char folder[path_limit + 1];
static char line[path_limit + 64];

static void show_progress(const char *lead)
{
    uint32_t n = (uint32_t)strlen(lead);
    memcpy(line, lead, n);
    memcpy(line + n, extraction.full_path, strlen(extraction.full_path) + 1);
    host_set_progress_text(line);
}

/* Yes, No or Cancel on overwriting the full path. */
static box_answer ask_overwrite(void)
{
    uint32_t n = (uint32_t)strlen(extraction.full_path);
    memcpy(line, extraction.full_path, n);
    memcpy(line + n, overwrite_question_text, sizeof overwrite_question_text);
    return host_message_box(box_owner::main_window, line, box_style::question_yes_no_cancel);
}

/* Makes the folders of a path ending in a backslash; stops the process when one fails. */
static void make_folders(const char *path)
{
    const char *failed = create_folder_path(path);
    if (failed[0] != '\0')
        folder_failure_stop(failed);
}

static void join_full_path(const char *destination_folder)
{
    uint32_t d = (uint32_t)strlen(destination_folder);
    uint32_t n = (uint32_t)strlen(extraction.entry_name);
    if (d + n > path_limit)
        report_write_failure();
    memcpy(extraction.full_path, destination_folder, d);
    memcpy(extraction.full_path + d, extraction.entry_name, n + 1);
}

static void extract_folder_entry(void)
{
    /* The folder is the full path without its final dot; it ends in a backslash. */
    uint32_t n = (uint32_t)strlen(extraction.full_path);
    memcpy(folder, extraction.full_path, n - 1);
    folder[n - 1] = '\0';
    make_folders(folder);
}

static void extract_file_entry(void)
{
    extraction_run &run = extraction;
    entry_fields fields;
    read_entry_fields(&fields);
    show_progress(processing_text);

    uint32_t attributes;
    run.skip_output = 0;
    if (platform_probe(run.full_path, &attributes)) {
        box_answer answer = ask_overwrite();
        if (answer == box_answer::cancel) {
            run.cancel_flag = 1;
            return;
        }
        run.skip_output = answer == box_answer::no;
    }
    show_progress(run.skip_output ? skipping_text : extracting_text);

    uint32_t n = folder_part(run.full_path);
    memcpy(folder, run.full_path, n);
    folder[n] = '\0';
    make_folders(folder);

    if (!run.skip_output) {
        assign_file(&run.output_file, run.full_path);
        create_file(&run.output_file, 1);
        write_or_stop();
    }
    decode_entry(fields.size);
    if (run.skip_output)
        return;
    flush_output();
    if (platform_set_times(file_handle(&run.output_file), fields.times) != 0)
        report_write_failure();
    close_file(&run.output_file);
    if (take_status() != 0) {
        /* A failed close may have lost data; the record is closed already, so the stop
         * would not erase the file: do it here. */
        platform_delete(run.full_path);
        report_write_failure();
    }
    /* A cancel, even one after the last byte, leaves nothing of the file behind. */
    if (run.cancel_flag)
        platform_delete(run.full_path);
}

void run_extraction(const char *destination_folder)
{
    extraction.cancel_flag = 0;
    stream.end_of_archive = 0;
    forget_entry_name();
    while (!stream.end_of_archive && !extraction.cancel_flag) {
        read_entry_name();
        join_full_path(destination_folder);
        if (entry_is_folder(extraction.entry_name))
            extract_folder_entry();
        else
            extract_file_entry();
    }
    close_file(&stream.archive_file);
    read_or_stop();
}

} // namespace qm::extract

/* The decoder reads the run's cancel_flag through this (archive/decoder.h). */
namespace qm::archive {

constinit const uint8_t &cancel_flag = extract::extraction.cancel_flag;

} // namespace qm::archive
