/*
 * Turns pack's UTF-8 message into its stored form. message_from_text drops a leading byte order
 * mark, refuses NUL bytes, puts a CR before each LF that lacks one, converts the text to code page
 * 932 and checks the result against message_text_limit. message_from_file reads at most four times
 * that limit into a buffer and passes the bytes to message_from_text with the path as the name in
 * its errors.
 */
#include "cli/message_text.h"
#include <vector>
#include "archive/format.h"
#include "cli/messages.h"
#include "writer/code_page.h"
#include "writer/source_files.h"

namespace qm::cli {

using namespace archive;
using namespace writer;

std::optional<std::string> message_from_text(std::string_view utf8, std::string_view what)
{
    std::string named(what);
    if (utf8.starts_with("\xEF\xBB\xBF"))
        utf8.remove_prefix(3);
    if (utf8.find('\0') != std::string_view::npos) {
        tool_error("%s holds a NUL byte", named.c_str());
        return std::nullopt;
    }
    std::string lines;
    for (size_t i = 0; i < utf8.size(); i++) {
        // An LF that already follows a CR gets no second CR, so "a\nb\r\nc" becomes "a\r\nb\r\nc".
        if (utf8[i] == '\n' && (i == 0 || utf8[i - 1] != '\r'))
            lines += '\r';
        lines += utf8[i];
    }
    std::optional<std::string> stored = utf8_to_cp932(lines);
    if (!stored) {
        tool_error("%s has a character without a code page 932 form", named.c_str());
        return std::nullopt;
    }
    // The limit counts bytes after conversion, so it is checked on the code page 932 form and not
    // on the UTF-8.
    if (stored->size() > message_text_limit) {
        tool_error("%s is longer than %u bytes in code page 932", named.c_str(), message_text_limit);
        return std::nullopt;
    }
    return stored;
}

std::optional<std::string> message_from_file(const std::string &path)
{
    input_file file;
    if (std::error_code error = file.open(path)) {
        tool_error("%s: %s", path.c_str(), error.message().c_str());
        return std::nullopt;
    }
    /* A longer file cannot fit message_text_limit bytes of code page 932. */
    std::vector<uint8_t> raw(4 * message_text_limit);
    input_file::read_result r = file.read(raw);
    if (r.error) {
        tool_error("%s: cannot be read", path.c_str());
        return std::nullopt;
    }
    // A read that fills the whole buffer is taken as too long, without reading any further.
    if (r.count == raw.size()) {
        tool_error("%s: too long for a message", path.c_str());
        return std::nullopt;
    }
    return message_from_text(std::string_view((const char *)raw.data(), r.count), path);
}

} // namespace qm::cli
