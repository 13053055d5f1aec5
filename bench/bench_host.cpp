/* The benchmarks' host: no windows, no questions; a stop ends the program with its code. */
#include <stdio.h>
#include <stdlib.h>
#include "startup/host.h"
#include "writer/code_page.h"

namespace qm::startup {

using namespace writer;

box_answer host_message_box(box_owner owner, const char *text, box_style style)
{
    (void)owner;
    fprintf(stderr, "%s\n", cp932_for_display(text, backslashes::as_slashes).c_str());
    return box_asks(style) ? box_answer::no : box_answer::ok;
}

void host_disable_extract(void) {}
void host_set_message_text(const char *text) { (void)text; }
void host_hide_password_row(void) {}
void host_set_progress_text(const char *text) { (void)text; }
void host_pump_one_message(void) {}
void release_bitmaps(void) {}

void host_end_process(int code)
{
    exit(code == 0 ? 2 : code);
}

} // namespace qm::startup
