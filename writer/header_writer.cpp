/*
 * Builds the archive header as bytes: the recorded size in four bytes, the message text and the
 * program to run each ended by a NUL, then either a lone 0 byte or the flag byte and a two-byte
 * check word.
 */
#include "writer/header_writer.h"
#include "archive/format.h"
#include "archive/password.h"

namespace qm::writer {

using namespace archive;

void put_expected_size(std::span<uint8_t, 4> out, uint32_t expected_size)
{
    // Low byte first: 0x01020304 gives 04 03 02 01.
    for (int i = 0; i < 4; i++)
        out[i] = (uint8_t)(expected_size >> (8 * i));
}

static bool fits(std::string_view text, uint32_t limit)
{
    return text.size() <= limit && text.find('\0') == std::string_view::npos;
}

/* The stored check word is the password's CRC XOR the flag byte in both halves. */
std::optional<std::vector<uint8_t>> build_header(const header_fields &fields)
{
    if (!fits(fields.message_text, message_text_limit) || !fits(fields.run_after, path_limit))
        return std::nullopt;
    const std::optional<std::string_view> &password = fields.password;
    if (password && (password->empty() || password->size() > password_limit || fields.password_flag == 0))
        return std::nullopt;
    std::vector<uint8_t> out(4);
    put_expected_size(std::span<uint8_t, 4>(out.data(), 4), fields.expected_size);
    for (std::string_view text : {fields.message_text, fields.run_after}) {
        out.insert(out.end(), text.begin(), text.end());
        out.push_back(0);
    }
    if (!password) {
        out.push_back(0);
    } else {
        // Multiplying by 257 repeats the flag in both bytes, so 0x5A gives 0x5A5A; the word is
        // then stored low byte first.
        uint16_t word = password_crc(password->data(), (uint32_t)password->size()) ^
                        (uint16_t)(fields.password_flag * 257u);
        out.insert(out.end(), {fields.password_flag, (uint8_t)word, (uint8_t)(word >> 8)});
    }
    return out;
}

} // namespace qm::writer
