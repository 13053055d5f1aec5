/* The archive header: read raw from archive_file after the recorded size, before and
 * outside the block framing; never keyed by a password. */
#ifndef QM_HEADER_H
#define QM_HEADER_H

#include <stdint.h>
#include <span>
#include "archive/format.h"

namespace qm::archive {

/* The values of the header, one for the process: read by the self-check, then shown
 * and used by the main window; and the password accepted against them. */
struct header_values {
    int32_t expected_size; /* size of the complete file as it was written */
    char message_text[message_text_limit + 1];
    char run_after[path_limit + 1]; /* opened after a completed extraction; empty: none */
    uint8_t password_flag;          /* 1: the archive is protected */
    uint16_t password_check;        /* the check word, freed of the flag mask */
    char accepted_password[password_limit + 1];
};
extern header_values archive_header;

/* Reads a NUL-terminated string into text, its NUL included. A string that runs to the
 * end of the file is a read failure; one that does not fit is damage. */
void read_header_string(std::span<char> text);

/* Reads the flag byte and, when it is not 0, the check word freed of the flag mask. */
void read_password_fields(void);

} // namespace qm::archive

#endif
