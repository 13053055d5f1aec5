/* Text between UTF-8 (the Linux side: file names, arguments, the terminal) and code page
 * 932 (everything the archive and the stub hold). */
#ifndef QM_CODE_PAGE_H
#define QM_CODE_PAGE_H

#include <optional>
#include <string>
#include <string_view>

namespace qm::writer {

/* The text in the other code page, or nothing when a character has no form there (or the
 * text is not valid in its own). Limits on the length are the caller's. */
std::optional<std::string> utf8_to_cp932(std::string_view utf8);
std::optional<std::string> cp932_to_utf8(std::string_view cp932);

enum class backslashes { kept, as_slashes };

/* For showing: the UTF-8 form of a code page 932 text, with "\xNN" for a byte that has no
 * character, and "/" for every backslash when asked (a stored name shown as a path). */
std::string cp932_for_display(std::string_view cp932, backslashes form);

} // namespace qm::writer

#endif
