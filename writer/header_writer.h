/* The archive header: recorded file size, message text, program to run, password fields.
 * Written raw after the stub, before the blocks; never keyed. */
#ifndef QM_HEADER_WRITER_H
#define QM_HEADER_WRITER_H

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace qm::writer {

struct header_fields {
    uint32_t expected_size = 0;              /* the whole file, stub included */
    std::string_view message_text;           /* at most message_text_limit bytes */
    std::string_view run_after;              /* at most path_limit bytes */
    std::optional<std::string_view> password; /* none: not protected; else 1 to password_limit bytes */
    uint8_t password_flag = 0;               /* the stored flag byte when protected: any but 0 */
};

/* The header's bytes, or nothing when the fields are refused: a text over its limit or
 * holding a NUL, an empty password or one over password_limit, a flag of 0 with a
 * password. */
std::optional<std::vector<uint8_t>> build_header(const header_fields &fields);

/* The four bytes of a recorded size, for patching it once the file's length is known. */
void put_expected_size(std::span<uint8_t, 4> out, uint32_t expected_size);

} // namespace qm::writer

#endif
