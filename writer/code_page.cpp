/*
 * Converts text between UTF-8 and code page 932 through iconv, and shows code page 932 text as
 * UTF-8. Both directions share one routine that grows its output until everything fits. The
 * display routine works one character at a time, so a byte with no character is escaped rather
 * than failing the whole text.
 */
#include "writer/code_page.h"
#include <errno.h>
#include <iconv.h>
#include <stdio.h>
#include "fileio/code_page_932.h"

namespace qm::writer {

using namespace fileio;

/* One conversion through iconv; the output grows until the whole text fits. */
static std::optional<std::string> convert(const char *to, const char *from, std::string_view in)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == (iconv_t)-1)
        return std::nullopt;
    // Starts at three bytes per input byte plus eight, and doubles on E2BIG.
    std::string out(3 * in.size() + 8, '\0');
    char *src = const_cast<char *>(in.data());
    size_t src_left = in.size(), done = 0;
    bool complete = false;
    for (;;) {
        char *dst = out.data() + done;
        size_t dst_left = out.size() - done;
        size_t result = iconv(cd, &src, &src_left, &dst, &dst_left);
        // done is recomputed from what iconv left, so output written before E2BIG is kept across
        // the resize.
        done = out.size() - dst_left;
        if (result != (size_t)-1) {
            complete = true;
            break;
        }
        // Any error but E2BIG, such as a character with no form, ends the loop and gives nothing.
        if (errno != E2BIG)
            break;
        out.resize(2 * out.size());
    }
    iconv_close(cd);
    if (!complete)
        return std::nullopt;
    out.resize(done);
    return out;
}

std::optional<std::string> utf8_to_cp932(std::string_view utf8)
{
    return convert("CP932", "UTF-8", utf8);
}

std::optional<std::string> cp932_to_utf8(std::string_view cp932)
{
    return convert("UTF-8", "CP932", cp932);
}

std::string cp932_for_display(std::string_view cp932, backslashes form)
{
    std::string shown;
    /* cp932_char_next reads up to a NUL: a view ends at its own end instead. */
    std::string text(cp932);
    const char *in = text.c_str(), *end = in + text.size();
    while (in < end) {
        unsigned char lead = (unsigned char)*in;
        // A NUL is taken as one byte, since cp932_char_next stops at a NUL.
        size_t n = lead == 0 ? 1 : (size_t)(cp932_char_next(in) - in);
        if (n == 1 && lead < 0x80) {
            shown += form == backslashes::as_slashes && lead == '\\' ? '/' : (char)lead;
        } else if (auto piece = cp932_to_utf8(std::string_view(in, n))) {
            shown += *piece;
        } else {
            // The lead byte becomes \xNN and only that byte is skipped, so the next byte is tried
            // as the start of a character.
            char escaped[8];
            snprintf(escaped, sizeof escaped, "\\x%02X", lead);
            shown += escaped;
            n = 1;
        }
        in += n;
    }
    return shown;
}

} // namespace qm::writer
