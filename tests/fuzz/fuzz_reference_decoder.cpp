// The product's decoder against the plain reference decoder on one entry's coded data.
// Input: the entry's size (4 bytes, little-endian, the top bit ignored), a count of lead
// bytes (2 bytes, little-endian, modulo 4096), then the coded bytes. The product reads the
// lead bytes and then the entry from a real archive in memory, behind a header without
// password; the coded bytes end the archive, so running out of them is the end of the
// archive to both decoders. They must agree on damage, on the rebuilds, and for a complete
// entry on every byte and on where the entry ends.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <span>
#include "archive/crc16.h"
#include "archive/decoder.h"
#include "archive/input_stream.h"
#include "archive/password.h"
#include "extract/run_extraction.h"
#include "extract/output_writer.h"
#include "startup/self_check.h"
#include "tests/fuzz/fuzz_state.h"
#include "tests/fuzz/memory_platform.h"
#include "tests/native/reference_decoder.h"
#include "tests/native/test_host.h"

using namespace qm::fileio;
using namespace qm::startup;
using namespace qm::archive;
using namespace qm::extract;

namespace {

// Beyond it the reference stops and nothing is compared: a single copy may run to 2^31
// bytes past the size. With the program file it stays below the in-memory files' limit.
constexpr size_t output_limit = 1u << 19;
constexpr char output_name[] = "out.bin";

// A header without message, program or password (its size is set when stored), then the
// entry sequence in blocks of 4096 bytes, each followed by its CRC, high byte first.
std::vector<uint8_t> archive_of(std::span<const uint8_t> sequence)
{
    std::vector<uint8_t> archive = {0, 0, 0, 0, 0, 0, 0};
    for (size_t at = 0; at < sequence.size(); at += block_payload) {
        std::span<const uint8_t> payload =
            sequence.subspan(at, std::min<size_t>(block_payload, sequence.size() - at));
        archive.insert(archive.end(), payload.begin(), payload.end());
        uint16_t check = crc16_of(payload.data(), (uint32_t)payload.size());
        archive.push_back((uint8_t)(check >> 8));
        archive.push_back((uint8_t)check);
    }
    return archive;
}

// What the body below works on; plain data, since a stop jumps out of the body.
struct product_input {
    int32_t size;
    uint32_t lead;
    bool sequence_empty;
    size_t left; // bytes of the sequence after the entry
} input;

void decode_body(void)
{
    if (self_check(fuzz_program_name) != archive_ready)
        abort();
    for (uint32_t i = 0; i < input.lead; i++)
        read_byte();
    assign_file(&extraction.output_file, output_name);
    create_file(&extraction.output_file, 1);
    if (take_status() != 0)
        abort();
    decode_entry(input.size);
    flush_output();
    close_file(&extraction.output_file);
    while (!input.sequence_empty && !stream.end_of_archive) {
        read_byte();
        input.left++;
    }
}

product_decoding decode_with_product(std::span<const uint8_t> coded, int32_t size, uint32_t lead)
{
    std::vector<uint8_t> sequence(lead, 0x5A);
    sequence.insert(sequence.end(), coded.begin(), coded.end());
    std::vector<uint8_t> archive = archive_of(sequence);
    reset_fuzz_state();
    put_program_file(archive.data(), archive.size(), 1);
    input = {size, lead, sequence.empty(), 0};
    int code = run_until_stop(decode_body);
    product_decoding product;
    product.damaged = code != -1;
    product.rebuilds = (uint32_t)host_record.pumps;
    if (product.damaged) {
        product.stop_text = host_record.boxes > 0 ? host_record.box[host_record.boxes - 1].text : "no message";
        return product;
    }
    uint32_t written = 0;
    const uint8_t *file = memory_file(output_name, &written);
    if (file == nullptr)
        abort();
    product.output.assign(file, file + written);
    product.bytes_used = coded.size() - input.left;
    return product;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 6)
        return 0;
    uint32_t field = data[0] | data[1] << 8 | data[2] << 16 | (uint32_t)data[3] << 24;
    int32_t entry_size = (int32_t)(field & 0x7FFFFFFF);
    uint32_t lead = (uint32_t)(data[4] | data[5] << 8) % block_payload;
    std::span<const uint8_t> coded(data + 6, size - 6);
    reference_result reference = reference_decode(coded, entry_size, output_limit);
    if (reference.end == reference_end::over_limit)
        return 0;
    std::string differ = disagreement(reference, decode_with_product(coded, entry_size, lead));
    if (!differ.empty()) {
        std::fprintf(stderr, "the decoders disagree: %s\n", differ.c_str());
        abort();
    }
    return 0;
}
