/*
 * Cuts the entry sequence into blocks of block_payload bytes, each closed by its CRC-16 and
 * written to the sink. start must come first, since it sets the key and empties the block. put
 * buffers bytes and writes each block as it fills, and finish writes the short remainder.
 */
#include "writer/block_writer.h"
#include <algorithm>
#include "archive/crc16.h"

namespace qm::writer {

using namespace archive;

bool block_writer::start(byte_sink out, std::string_view password)
{
    if (password.size() > password_limit)
        return false;
    // key_ is built on key_bytes_, so the password is copied into the writer rather than read from
    // the caller's view.
    std::copy(password.begin(), password.end(), key_bytes_);
    key_ = key_stream{key_bytes_, (uint32_t)password.size(), 0};
    out_ = out;
    length_ = 0;
    return true;
}

/* The check is of the plain payload; only the payload is keyed. */
void block_writer::write_block_out()
{
    // The CRC is taken before keying, so it covers the plain payload.
    uint16_t crc = crc16_of(block_, length_);
    key_stream_run(&key_, block_, length_);
    block_[length_] = (uint8_t)(crc >> 8);
    block_[length_ + 1] = (uint8_t)crc;
    sink_write(out_, block_, length_ + block_check);
    length_ = 0;
}

void block_writer::put(std::span<const uint8_t> bytes)
{
    while (!bytes.empty()) {
        // Takes what fits in the open block: with 100 bytes of room and 300 given, 100 close the
        // block and the other 200 start the next.
        size_t n = std::min<size_t>(bytes.size(), block_payload - length_);
        std::copy_n(bytes.begin(), n, block_ + length_);
        length_ += (uint32_t)n;
        bytes = bytes.subspan(n);
        if (length_ == block_payload)
            write_block_out();
    }
}

byte_sink block_writer::sink()
{
    return byte_sink{[](void *context, const uint8_t *bytes, size_t count) {
                         static_cast<block_writer *>(context)->put({bytes, count});
                     },
                     this};
}

void block_writer::finish()
{
    if (length_ != 0)
        write_block_out();
}

} // namespace qm::writer
