/* The block framing of the entry sequence: 4096-byte payloads each followed by the CRC of
 * its plain bytes, high byte first; with a password the payload (never the check) is
 * XORed with the key stream, which runs on across blocks and entries. */
#ifndef QM_BLOCK_WRITER_H
#define QM_BLOCK_WRITER_H

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include "archive/format.h"
#include "archive/key_stream.h"
#include "archive/password.h"
#include "writer/byte_sink.h"

namespace qm::writer {

struct block_writer {
    /* Blocks go to out, keyed with password (empty for none). A password longer than
     * password_limit is refused. */
    [[nodiscard]] bool start(byte_sink out, std::string_view password);

    /* The next bytes of the entry sequence: names, times, sizes, coded data alike. */
    void put(std::span<const uint8_t> bytes);

    /* The writer as a sink, e.g. for the entry encoder. */
    byte_sink sink();

    /* Writes the last, possibly short, block. A sequence of 4096 x j bytes ends with a
     * full block; an empty one writes no block at all (a reader then finds nothing to
     * read, so an archive always holds at least one entry). */
    void finish();

private:
    void write_block_out();

    byte_sink out_;
    archive::key_stream key_;
    uint32_t length_; /* payload bytes in block_ */
    uint8_t block_[archive::block_size];
    uint8_t key_bytes_[archive::password_limit];
};

} // namespace qm::writer

#endif
