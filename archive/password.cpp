/*
 * Tests a typed password by the CRC of its bytes against the header's check word and, on a match,
 * keeps a terminated copy and points the stream's key at that copy.
 */
#include "archive/password.h"
#include "archive/crc16.h"
#include "archive/header.h"
#include "archive/input_stream.h"

namespace qm::archive {

uint16_t password_crc(const char *text, uint32_t length)
{
    crc_register = 0;
    for (uint32_t i = 0; i < length; i++)
        crc16_update((uint8_t)text[i]);
    crc16_update(0);
    crc16_update(0);
    return crc_register;
}

int check_password(const char *typed, uint32_t length)
{
    // Refused before the copy below, which writes length + 1 bytes into accepted_password.
    if (length > password_limit || password_crc(typed, length) != archive_header.password_check)
        return 0;
    char *accepted = archive_header.accepted_password;
    for (uint32_t i = 0; i < length; i++)
        accepted[i] = typed[i];
    accepted[length] = '\0';
    stream.archive_key = {(const uint8_t *)accepted, length, 0};
    return 1;
}

} // namespace qm::archive
