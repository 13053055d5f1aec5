/* The archive stream: the entry sequence, one byte at a time, from 4098-byte blocks of
 * archive_file, each freed of the key stream and checked whole before any byte is used. */
#ifndef QM_INPUT_STREAM_H
#define QM_INPUT_STREAM_H

#include <stdint.h>
#include "archive/format.h"
#include "archive/key_stream.h"
#include "fileio/file_record.h"

namespace qm::archive {

/* The stream, one for the process: the file it reads, the key it removes, the block in
 * hand and how far it has been handed out. */
struct archive_stream {
    /* The program's own file, carrying the archive at archive_offset: opened read-only by
     * the self-check, which reads the header from it before the stream reads blocks. */
    fileio::file_record archive_file;
    key_stream archive_key;     /* over accepted_password once one is accepted; length 0 until then */
    uint8_t block[block_size];  /* payload freed of the key, then its two check bytes */
    int32_t block_length;       /* payload bytes in block */
    uint32_t consumed;          /* payload bytes handed out; modulo block_payload the next index */
    uint8_t end_of_archive;     /* set when the last payload byte of the file has been handed out */
};
extern archive_stream stream;

/* Starts the stream afresh: nothing consumed yet, the key stream at its first byte, the
 * next read fetches a block from the current position of archive_file. The process
 * starts in this state. */
void reset_input_stream(void);

/* The next payload byte. A damaged block or a read past the end ends the process. */
uint8_t read_byte(void);

/* n-byte little-endian values: n calls of read_byte. */
uint32_t read_u32(void);
uint64_t read_u64(void);

/* For the decoder, which takes its bits straight from the block in hand: the checked
 * bytes of that block not yet handed out (none when the next byte needs a block read).
 * Looking reads nothing and hands out nothing. */
const uint8_t *stream_bytes(uint32_t *available);

/* Hands out the next count bytes of those (count <= available), as that many calls of
 * read_byte would, end_of_archive included. */
void stream_take(uint32_t count);

} // namespace qm::archive

#endif
