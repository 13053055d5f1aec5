/* Names as the archive stores them: code page 932, backslashes between the parts, a
 * folder's ending in "\.", each name after the first sharing what it can of the one
 * before. */
#ifndef QM_STORED_NAMES_H
#define QM_STORED_NAMES_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qm::writer {

/* The stored form of one part of a name, or why it has none. */
struct stored_part {
    std::string stored;  /* code page 932 */
    std::string refusal; /* empty when the part can be stored */
    bool ok() const { return refusal.empty(); }
};

/* Refuses a part without a code page 932 form, one that is not a valid Windows name part
 * (a reserved character, a control character, a trailing dot or blank, nothing at all),
 * and one longer than path_limit bytes. */
stored_part stored_name_part(std::string_view utf8);

/* The name stored after previous, its NUL included: plain, or shared_prefix_mark, c and
 * the tail when the first c + shared_prefix_least bytes are shared and that is shorter. */
std::vector<uint8_t> shared_prefix_form(std::string_view previous, std::string_view name);

} // namespace qm::writer

#endif
