/* The tool's host: messages go to stderr in UTF-8, the overwrite question is asked on
 * the terminal (or answered by --overwrite), the progress line is drawn on stderr, and a
 * stop ends the tool with a non-zero code. */
#include <stdio.h>
#include <stdlib.h>

#include "archive/input_stream.h"
#include "extract/run_extraction.h"
#include "cli/messages.h"
#include "cli/outcome.h"
#include "cli/platform.h"
#include "cli/progress.h"
#include "cli/tool_host.h"
#include "fileio/platform_file.h"
#include "startup/host.h"
#include "writer/code_page.h"

namespace qm::cli {

using namespace startup;
using namespace fileio;
using namespace archive;
using namespace writer;

tool_host_state tool_host;

/* How far archive_file has been read, for the percentage. */
static std::optional<double> archive_fraction(void)
{
    uint32_t position = 0, size = 0;
    const file_record &archive_file = stream.archive_file;
    if (archive_file.state < file_state::open_read || platform_position(file_handle(&archive_file), &position) != 0 ||
        platform_size(file_handle(&archive_file), &size) != 0 || size == 0)
        return std::nullopt;
    return (double)position / (double)size;
}

} // namespace qm::cli

/* The host of the reading and extraction logic (startup/host.h). */
namespace qm::startup {

using namespace cli;
using namespace writer;

static box_answer ask_on_terminal(const char *question)
{
    for (;;) {
        fprintf(stderr, "%s [y]es/[n]o/[c]ancel: ", question);
        fflush(stderr);
        std::optional<std::string> answer = read_typed_line();
        if (!answer) {
            fputc('\n', stderr);
            return box_answer::cancel;
        }
        switch ((*answer)[0]) {
        case 'y': case 'Y': return box_answer::yes;
        case 'n': case 'N': return box_answer::no;
        case 'c': case 'C': return box_answer::cancel;
        default: break;
        }
    }
}

box_answer host_message_box(box_owner owner, const char *text, box_style style)
{
    (void)owner;
    progress_clear();
    if (style == box_style::question_yes_no_cancel) {
        if (tool_host.overwrite == overwrite_mode::yes)
            return box_answer::yes;
        if (tool_host.overwrite == overwrite_mode::no)
            return box_answer::no;
        return ask_on_terminal(cp932_for_display(text, backslashes::as_slashes).c_str());
    }
    if (style == box_style::question_yes_no)
        return box_answer::no; /* the tool asks no other question */
    stub_text(text);
    return box_answer::ok;
}

void host_disable_extract(void)
{
}

void host_set_message_text(const char *text)
{
    tool_host.message_text = text;
}

void host_hide_password_row(void)
{
}

void host_set_progress_text(const char *text)
{
    progress_show(archive_fraction(), cp932_for_display(text, backslashes::as_slashes));
}

void host_pump_one_message(void)
{
    progress_tick(archive_fraction());
}

void release_bitmaps(void)
{
}

/* The stub ends with 0 after a size refusal or a folder it could not make, and with 1
 * after every other stop; the tool reports both as failures. */
void host_end_process(int code)
{
    progress_clear();
    exit((int)(code == 0 ? exit_code::refused : exit_code::failure));
}

} // namespace qm::startup
