// Helpers for the tests of the archive stream, the decoder and the encoder: framing bytes
// into blocks, coding with the encoder, and running the reader over a file of blocks.
#ifndef QM_CODEC_FIXTURE_H
#define QM_CODEC_FIXTURE_H

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>
#include "archive/decoder.h"
#include "archive/header.h"
#include "archive/input_stream.h"
#include "archive/password.h"
#include "extract/output_writer.h"
#include "extract/run_extraction.h"
#include "startup/user_texts.h"
#include "tests/native/temp_folder.h"
#include "tests/native/test_host.h"
#include "writer/block_writer.h"
#include "writer/entry_encoder.h"

using namespace qm::fileio;
using namespace qm::archive;
using namespace qm::extract;
using namespace qm::writer;
using namespace qm::startup;

inline void append_to(void *context, const uint8_t *data, size_t count)
{
    auto *out = static_cast<bytes *>(context);
    out->insert(out->end(), data, data + count);
}

inline byte_sink sink_into(bytes &out)
{
    return byte_sink{append_to, &out};
}

// The coded data of one entry, fed in pieces of the given size (0: all at once).
inline bytes encode(const bytes &data, size_t piece = 0, int level = default_level)
{
    auto encoder = std::make_unique<entry_encoder>();
    bytes coded;
    entry_encoder_start_level(encoder.get(), (uint32_t)data.size(), level, sink_into(coded));
    if (piece == 0)
        piece = data.size() + 1;
    for (size_t at = 0; at < data.size(); at += piece)
        entry_encoder_feed(encoder.get(), data.data() + at, std::min(piece, data.size() - at));
    entry_encoder_finish(encoder.get());
    return coded;
}

// An entry sequence framed into blocks, keyed with the password when one is given.
inline bytes frame(const bytes &sequence, const std::string &password = "")
{
    auto writer = std::make_unique<block_writer>();
    bytes out;
    if (!writer->start(sink_into(out), password))
        throw std::invalid_argument("password refused");
    writer->put(sequence);
    writer->finish();
    return out;
}

// A run of the reader over a file of blocks, in a process of its own: the archive stream
// opened at its start, no password unless one is accepted, the output into a file of the
// folder.
struct reader_run {
    temp_folder dir;
    std::string output_path = dir.at("out.bin");

    explicit reader_run(const bytes &blocks)
    {
        reset_process();
        std::string path = dir.write("archive.bin", blocks);
        assign_file(&stream.archive_file, path.c_str());
        file_access.open_mode = 0;
        open_existing(&stream.archive_file, 1);
        take_status();
    }
    ~reader_run() { reset_process(); }
    void accept_password(const std::string &password)
    {
        archive_header.password_flag = 1;
        archive_header.password_check = password_crc(password.data(), (uint32_t)password.size());
        check_password(password.data(), (uint32_t)password.size());
    }
    void create_output()
    {
        assign_file(&extraction.output_file, output_path.c_str());
        create_file(&extraction.output_file, 1);
        take_status();
    }
    // Runs body; the exit code of a stop, or -1 when it returned.
    template <typename F> int run(F body) { return run_until_stop(body); }
    // Decodes one entry of this size into the output file and flushes it.
    int decode(int32_t size)
    {
        create_output();
        return run([&] {
            decode_entry(size);
            flush_output();
        });
    }
    bytes output() const { return dir.read("out.bin"); }
    std::string box_text(int i = 0) const { return host_record.box[i].text; }
};

// Entries and their coded data: a literal, a literal and a copy of three, nothing.
struct known_coding {
    bytes data, coded;
};
inline const known_coding known_codings[] = {
    {{0x41}, {0x02}},
    {{0x61, 0x61, 0x61, 0x61}, {0x05, 0xC0, 0x00, 0xC4}},
    {{}, {}},
};

// Ternary numbers and their bits in reading order.
struct known_ternary {
    uint32_t v;
    const char *bits;
};
inline constexpr known_ternary known_ternaries[] = {
    {0, "11"},     {1, "0011"},     {2, "1011"},     {3, "0111"},    {4, "000011"},
    {5, "001011"}, {6, "000111"},   {12, "010111"},  {13, "00000011"}};

#endif
