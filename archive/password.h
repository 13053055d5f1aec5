/* The password test against the header's check word, and the accepted password whose
 * key stream the archive stream removes from the payload. */
#ifndef QM_PASSWORD_H
#define QM_PASSWORD_H

#include <stdint.h>
#include "archive/format.h"

namespace qm::archive {

/* The CRC-16/UMTS of a text, as the test computes it: through crc_register, the text then
 * two 0x00 bytes. */
uint16_t password_crc(const char *text, uint32_t length);

/* Tests the typed bytes against password_check; on a match they become accepted_password
 * (archive/header.h) and the stream's archive_key (archive/input_stream.h) runs over them
 * from its first byte. An accepted empty text (possible only with a check word of 0)
 * gives an empty key: the payload passes unchanged, and a keyed archive then fails its
 * first block check. A text longer than password_limit never matches. */
int check_password(const char *typed, uint32_t length);

} // namespace qm::archive

#endif
