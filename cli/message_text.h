/* The message text of pack, given in UTF-8 (--message, or --message-file with or without a
 * byte order mark), in the form the Windows program shows it: code page 932 with CR LF
 * line ends. */
#ifndef QM_CLI_MESSAGE_TEXT_H
#define QM_CLI_MESSAGE_TEXT_H

#include <optional>
#include <string>
#include <string_view>

namespace qm::cli {

/* The stored form, or nothing after reporting why there is none, naming what (the
 * option or the file). */
std::optional<std::string> message_from_text(std::string_view utf8, std::string_view what);
std::optional<std::string> message_from_file(const std::string &path);

} // namespace qm::cli

#endif
