#include "startup/stops.h"
#include "archive/input_stream.h"
#include "extract/run_extraction.h"
#include "startup/host.h"
#include "startup/user_texts.h"

namespace qm::startup {

using namespace fileio;
using namespace archive;
using namespace extract;

[[noreturn]] static void stop_with_error(const char *text)
{
    host_message_box(box_owner::main_window, text, box_style::error_ok);
    fatal_stop();
}

void report_read_failure(void)
{
    stop_with_error(read_failure_text);
}

void report_write_failure(void)
{
    stop_with_error(write_failure_text);
}

void report_damaged_archive(void)
{
    stop_with_error(damaged_archive_text);
}

void read_or_stop(void)
{
    if (take_status() != 0)
        report_read_failure();
}

void write_or_stop(void)
{
    if (take_status() != 0)
        report_write_failure();
}

/* Closes both files; the output file is erased only when this close found it open, so a
 * completed (already closed) or never created file stays. */
void fatal_stop(void)
{
    close_file(&stream.archive_file);
    take_status();
    close_file(&extraction.output_file);
    if (take_status() == 0) {
        erase_file(&extraction.output_file);
        take_status();
    }
    release_bitmaps();
    host_end_process(1);
}

} // namespace qm::startup
