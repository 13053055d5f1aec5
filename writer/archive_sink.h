/* The output side of the archive writer: after the stub, the header, then the entry
 * sequence through the block writer into the file, with each file's data coded by the
 * entry encoder. The file is written through one buffer; the first write failure is kept
 * and later writes skipped. */
#ifndef QM_ARCHIVE_SINK_H
#define QM_ARCHIVE_SINK_H

#include <cstdint>
#include <memory>
#include <span>
#include <system_error>
#include <vector>
#include "writer/block_writer.h"
#include "writer/header_writer.h"

namespace qm::writer {

struct entry_encoder;
class temporary_output;

class archive_sink {
public:
    /* Files are coded at level; the stub is already in out. */
    archive_sink(temporary_output &out, int level);
    ~archive_sink();

    /* The header (with the recorded size the caller patches once it is known), then the
     * blocks begin. Returns false when the header fields are refused. */
    [[nodiscard]] bool begin(const header_fields &fields);
    /* Names and fields of the entry sequence, as they are. */
    void sequence(std::span<const uint8_t> bytes);
    /* A file's data, coded. */
    void begin_entry_data(uint32_t size);
    void entry_data(std::span<const uint8_t> bytes);
    /* Returns false when fewer bytes than the size were given. */
    [[nodiscard]] bool end_entry_data();
    /* Writes the last block; returns the file's length, stub included. */
    uint64_t finish();
    /* The first failed write, if any. */
    std::error_code failure() const { return failure_; }

private:
    void put(std::span<const uint8_t> bytes);
    void flush();

    temporary_output &out_;
    int level_;
    std::error_code failure_;
    uint64_t length_;
    std::vector<uint8_t> buffer_;
    block_writer blocks_;
    std::unique_ptr<entry_encoder> encoder_; /* large: on the heap */
};

} // namespace qm::writer

#endif
