/*
 * Turns test entries into archive bytes with the product's writer. build_header starts the buffer,
 * a block_writer appends blocks to that same buffer through append, and entry_encoder codes each
 * file's content into the block stream. The recorded size is patched last, counting the stub that
 * precedes the archive.
 */
#include "tests/native/archive_maker.h"
#include <memory>
#include <stdexcept>
#include "archive/format.h"
#include "writer/block_writer.h"
#include "writer/entry_encoder.h"
#include "writer/header_writer.h"

using namespace qm::archive;
using namespace qm::writer;

namespace {

void append(void *context, const uint8_t *data, size_t count)
{
    // byte_sink callback; context is the bytes buffer given with it.
    static_cast<bytes *>(context)->insert(static_cast<bytes *>(context)->end(), data, data + count);
}

bool is_folder(const std::string &name)
{
    // A folder entry is "." or ends in "\\."; it is stored as a name alone.
    return name == "." || (name.size() >= 2 && name.compare(name.size() - 2, 2, "\\.") == 0);
}

} // namespace

uint64_t filetime_of(int64_t unix_seconds)
{
    // Converts seconds since 1970 to 100 ns units since 1601; 11644473600 is the seconds between
    // those starts. 0 gives 116444736000000000.
    return (uint64_t)(unix_seconds + 11644473600LL) * 10000000u;
}

bytes make_archive(const std::vector<archive_entry> &entries, const archive_options &options)
{
    header_fields fields;
    fields.message_text = options.message;
    fields.run_after = options.run_after;
    if (!options.password.empty()) {
        fields.password = options.password;
        fields.password_flag = options.password_flag;
    }
    std::optional<bytes> header = build_header(fields);
    // A header the writer cannot hold comes back empty and becomes an exception.
    if (!header)
        throw std::invalid_argument("header refused");
    bytes out = std::move(*header);

    auto blocks = std::make_unique<block_writer>();
    if (!blocks->start(byte_sink{append, &out}, options.password))
        throw std::invalid_argument("password refused");
    auto encoder = std::make_unique<entry_encoder>();
    for (auto &e : entries) {
        // The name goes in with its terminating zero.
        blocks->put({(const uint8_t *)e.name.c_str(), e.name.size() + 1});
        if (is_folder(e.name))
            continue;
        uint8_t record[28];
        for (int t = 0; t < 3; t++)
            for (int i = 0; i < 8; i++)
                record[8 * t + i] = (uint8_t)(e.times[t] >> (8 * i));
        // A raw entry's stated size and coded bytes go in unchanged, so a test can make them
        // disagree.
        uint32_t size = e.raw ? (uint32_t)e.size : (uint32_t)e.content.size();
        for (int i = 0; i < 4; i++)
            record[24 + i] = (uint8_t)(size >> (8 * i));
        blocks->put(record);
        if (e.raw) {
            blocks->put(e.coded);
            continue;
        }
        entry_encoder_start(encoder.get(), (uint32_t)e.content.size(), blocks->sink());
        entry_encoder_feed(encoder.get(), e.content.data(), e.content.size());
        entry_encoder_finish(encoder.get());
    }
    blocks->finish();
    // The buffer now holds the whole archive. Its first four bytes get archive_offset plus its
    // length.
    put_expected_size(std::span<uint8_t, 4>(out.data(), 4), (uint32_t)(archive_offset + out.size()));
    return out;
}
