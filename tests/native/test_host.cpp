/*
 * Stands in for the program's host in native tests. Each host_ call records what it was asked in
 * the global host_record. Message boxes take their answers from a queue that script_answer fills.
 * host_end_process throws process_end, so run_until_stop hands the exit code back to the test
 * instead of the process ending. Call reset_process between simulated processes.
 */
#include "tests/native/test_host.h"
#include <string.h>
#include "archive/header.h"
#include "archive/input_stream.h"
#include "archive/output_window.h"
#include "archive/password.h"
#include "extract/run_extraction.h"
#include "fileio/platform_faults.h"
#include "startup/host.h"
#include "startup/self_check.h"
#include "ui/layout_units.h"

using namespace qm::startup;
using namespace qm::fileio;
using namespace qm::archive;
using namespace qm::extract;

test_host_record host_record;

void reset_process(void)
{
    // The files are closed before their records are zeroed, because clearing the records first
    // would lose the handles and leave the files open.
    close_file(&stream.archive_file);
    close_file(&extraction.output_file);
    file_access = {};
    stream = {};
    archive_header = {};
    output_window = {};
    extraction = {};
    platform_faults = {};
    qm::ui::layout = {};
    host_record = {};
}

void script_answer(box_answer answer)
{
    // Answers beyond recorded_box_limit are dropped without notice.
    if (host_record.answers < recorded_box_limit)
        host_record.answer[host_record.answers++] = answer;
}

static void copy_text(char *to, const char *from)
{
    // strncpy leaves the buffer unterminated when the source fills it, so the last byte is set to
    // zero. Texts longer than 1023 characters are cut.
    strncpy(to, from, recorded_text_limit - 1);
    to[recorded_text_limit - 1] = '\0';
}

/* The host of the logic under test (startup/host.h). */
namespace qm::startup {

box_answer host_message_box(box_owner owner, const char *text, box_style style)
{
    // A box past the limit still gets an answer but is not recorded.
    if (host_record.boxes < recorded_box_limit) {
        recorded_box *box = &host_record.box[host_record.boxes++];
        box->owner = owner;
        box->style = (unsigned)style;
        copy_text(box->text, text);
    }
    if (host_record.next_answer < host_record.answers)
        return host_record.answer[host_record.next_answer++];
    // Once the script runs out, a style for which box_asks holds gets yes, and any other gets ok.
    return box_asks(style) ? box_answer::yes : box_answer::ok;
}

void host_disable_extract(void)
{
    host_record.extract_disabled = 1;
}

void host_set_message_text(const char *text)
{
    host_record.message_text_set = 1;
    copy_text(host_record.message_text, text);
}

void host_hide_password_row(void)
{
    host_record.password_row_hidden = 1;
}

void host_set_progress_text(const char *text)
{
    host_record.progress_updates++;
    copy_text(host_record.progress_text, text);
}

void host_pump_one_message(void)
{
    host_record.pumps++;
    // on_pump lets a test act in the middle of a pumping loop, for example to cancel.
    if (host_record.on_pump)
        host_record.on_pump();
}

void release_bitmaps(void)
{
    host_record.bitmaps_released++;
}

void host_end_process(int code)
{
    throw process_end(code);
}

} // namespace qm::startup

int run_program(const char *program, const char *password, const char *destination)
{
    return run_until_stop([&] {
        // Any result other than archive_ready stops before extraction, and the call returns -1
        // unless the check ended the process.
        if (self_check(program) != archive_ready)
            return;
        // A wrong password returns before extraction. A NULL password skips the test entirely.
        if (archive_header.password_flag && password != NULL &&
            !check_password(password, (uint32_t)strlen(password)))
            return;
        run_extraction(destination);
    });
}
