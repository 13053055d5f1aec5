/*
 * Keeps one progress line on stderr, rewritten in place with a carriage return and an erase-to-end
 * escape. progress_show stores the latest text and asks only once whether stderr is a terminal.
 * progress_tick redraws that stored text with a new fraction. Both draw only when at least
 * redraw_seconds has passed since the last draw. progress_clear erases the line before other
 * output is printed.
 */
#include "cli/progress.h"
#include <stdio.h>
#include <string>
#include "cli/platform.h"

namespace qm::cli {

static constexpr double redraw_seconds = 0.1;

static struct {
    // Stays empty until the first progress_show, so progress_tick draws nothing before it.
    std::optional<bool> on; /* stderr is a terminal; asked once */
    bool drawn = false;
    double last_draw = 0;
    std::string text;
} progress;

static void draw(std::optional<double> fraction)
{
    std::string line;
    if (fraction) {
        char percent[16];
        // Truncates, so 0.999 shows as 99%.
        snprintf(percent, sizeof percent, "[%3d%%] ", (int)(*fraction * 100));
        line = percent;
    }
    /* Cut to the terminal's width, counting a character per UTF-8 lead byte and two
     * columns for every character beyond ASCII (the Japanese texts). */
    int columns = (int)line.size(), limit = terminal_columns() - 1;
    for (char c : progress.text) {
        // Continuation bytes (10xxxxxx) add no width and are copied along with their lead. The cut
        // therefore falls only before a lead byte and never splits a character. Example: with 80
        // columns the limit is 79; "[ 42%] " takes 7 columns, which leaves 72 for the text.
        if (((unsigned char)c & 0xC0) != 0x80) {
            int width = (unsigned char)c < 0x80 ? 1 : 2;
            if (columns + width > limit)
                break;
            columns += width;
        }
        line += c;
    }
    fprintf(stderr, "\r%s\033[K", line.c_str());
    fflush(stderr);
    progress.drawn = true;
    progress.last_draw = monotonic_seconds();
}

void progress_show(std::optional<double> fraction, std::string_view utf8_text)
{
    if (!progress.on)
        progress.on = stderr_is_terminal();
    // The text is stored even when nothing is drawn, so a later tick shows the newest one.
    progress.text = utf8_text;
    if (*progress.on && monotonic_seconds() - progress.last_draw >= redraw_seconds)
        draw(fraction);
}

void progress_tick(std::optional<double> fraction)
{
    if (progress.on.value_or(false) && monotonic_seconds() - progress.last_draw >= redraw_seconds)
        draw(fraction);
}

void progress_clear()
{
    if (progress.drawn) {
        fputs("\r\033[K", stderr);
        fflush(stderr);
        progress.drawn = false;
    }
}

} // namespace qm::cli
