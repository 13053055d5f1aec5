#include "archive/input_stream.h"
#include "archive/crc16.h"
#include "archive/header.h"
#include "startup/stops.h"

namespace qm::archive {

using namespace startup;
using namespace fileio;

constinit archive_stream stream{};

void reset_input_stream(void)
{
    stream.consumed = 0;
    stream.block_length = 0;
    stream.end_of_archive = 0;
    stream.archive_key.index = 0;
}

/* A short read is the last block. The block is freed of the key and checked whole: its
 * payload's CRC must equal the two check bytes, which is the same as a remainder of 0
 * over all of them. Fewer than two bytes carry no check; they are divided as they are. */
static void read_next_block(void)
{
    uint8_t *block = stream.block;
    uint32_t got = 0;
    read_block(&stream.archive_file, block, block_size, &got);
    int32_t payload = (int32_t)got - block_check;
    uint16_t remainder = 0;
    if (payload >= 0) {
        if (archive_header.password_flag)
            key_stream_run(&stream.archive_key, block, (uint32_t)payload);
        uint16_t check = (uint16_t)(block[payload] << 8 | block[payload + 1]);
        remainder = crc16_of(block, (uint32_t)payload) ^ check;
    } else {
        for (uint32_t j = 0; j < got; j++)
            remainder = crc16_step(remainder, block[j]);
    }
    if (remainder != 0)
        report_damaged_archive();
    stream.block_length = payload;
}

/* Whether the file ends after the block in hand. A failed query is a failure to read the
 * archive: left pending, it would surface at the next status taken, as some other stop,
 * and taken for the end it would end the run early as if it were complete. */
static int archive_ends_here(void)
{
    int end = at_end(&stream.archive_file);
    read_or_stop();
    return end;
}

static uint32_t next_index(void)
{
    return stream.consumed % block_payload;
}

uint8_t read_byte(void)
{
    uint32_t i = next_index();
    if (i == 0)
        read_next_block();
    if ((int32_t)i >= stream.block_length)
        report_read_failure();
    if ((int32_t)i == stream.block_length - 1 && archive_ends_here())
        stream.end_of_archive = 1;
    stream.consumed++;
    return stream.block[i];
}

const uint8_t *stream_bytes(uint32_t *available)
{
    uint32_t i = next_index();
    *available = (i != 0 && (int32_t)i < stream.block_length) ? (uint32_t)stream.block_length - i : 0;
    return stream.block + i;
}

void stream_take(uint32_t count)
{
    if (count == 0)
        return;
    uint32_t last = next_index() + count - 1;
    if ((int32_t)last == stream.block_length - 1 && archive_ends_here())
        stream.end_of_archive = 1;
    stream.consumed += count;
}

uint32_t read_u32(void)
{
    uint32_t value = 0;
    for (int i = 0; i < 4; i++)
        value |= (uint32_t)read_byte() << (8 * i);
    return value;
}

uint64_t read_u64(void)
{
    uint64_t value = 0;
    for (int i = 0; i < 8; i++)
        value |= (uint64_t)read_byte() << (8 * i);
    return value;
}

} // namespace qm::archive
