/*
 * Collects everything written after the stub into one buffer of 64 KiB that goes to
 * temporary_output when it fills and at finish. begin puts the header straight into that buffer,
 * then starts the block writer with a byte_sink whose callback leads back into put. Block output
 * and header therefore share the one buffer and the one length count. sequence feeds the block
 * writer directly, and each file's data reaches it through the entry encoder and the block
 * writer's sink. begin comes first and finish last.
 */
#include "writer/archive_sink.h"
#include <algorithm>
#include "archive/format.h"
#include "writer/entry_encoder.h"
#include "writer/temporary_output.h"

namespace qm::writer {

using namespace archive;

static constexpr size_t buffer_size = 1 << 16;

archive_sink::archive_sink(temporary_output &out, int level)
    : out_(out), level_(level), length_((uint64_t)archive_offset), encoder_(std::make_unique<entry_encoder>())
{
    buffer_.reserve(buffer_size);
}

archive_sink::~archive_sink() = default;

void archive_sink::flush()
{
    // After the first failure nothing more is written, but the buffer is still emptied so that put
    // keeps finding room.
    if (!failure_)
        failure_ = out_.write(buffer_);
    buffer_.clear();
}

void archive_sink::put(std::span<const uint8_t> bytes)
{
    length_ += bytes.size();
    while (!bytes.empty()) {
        // A buffer holding 65000 bytes and 2000 new ones: 536 fill it, it is flushed, and the
        // other 1464 start the next one.
        size_t n = std::min(bytes.size(), buffer_size - buffer_.size());
        buffer_.insert(buffer_.end(), bytes.begin(), bytes.begin() + (ptrdiff_t)n);
        bytes = bytes.subspan(n);
        if (buffer_.size() == buffer_size)
            flush();
    }
}

bool archive_sink::begin(const header_fields &fields)
{
    std::optional<std::vector<uint8_t>> header = build_header(fields);
    if (!header)
        return false;
    put(*header);
    byte_sink file{[](void *context, const uint8_t *bytes, size_t count) {
                       static_cast<archive_sink *>(context)->put({bytes, count});
                   },
                   this};
    // Without a password the block writer gets an empty one.
    return blocks_.start(file, fields.password.value_or(""));
}

void archive_sink::sequence(std::span<const uint8_t> bytes)
{
    blocks_.put(bytes);
}

void archive_sink::begin_entry_data(uint32_t size)
{
    entry_encoder_start_level(encoder_.get(), size, level_, blocks_.sink());
}

void archive_sink::entry_data(std::span<const uint8_t> bytes)
{
    entry_encoder_feed(encoder_.get(), bytes.data(), bytes.size());
}

bool archive_sink::end_entry_data()
{
    return entry_encoder_finish(encoder_.get());
}

uint64_t archive_sink::finish()
{
    blocks_.finish();
    flush();
    return length_;
}

} // namespace qm::writer
