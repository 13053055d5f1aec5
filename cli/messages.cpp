/*
 * Prints the tool's messages on stderr after "quillmere: ", clearing the progress line first.
 * stub_text first turns code page 932 text into displayable text with slashes.
 */
#include "cli/messages.h"
#include <stdarg.h>
#include <stdio.h>
#include "cli/progress.h"
#include "writer/code_page.h"

namespace qm::cli {

using namespace writer;

void tool_error(const char *format, ...)
{
    progress_clear();
    va_list args;
    va_start(args, format);
    fputs("quillmere: ", stderr);
    vfprintf(stderr, format, args);
    fputc('\n', stderr);
    va_end(args);
}

void stub_text(std::string_view cp932)
{
    tool_error("%s", cp932_for_display(cp932, backslashes::as_slashes).c_str());
}

} // namespace qm::cli
