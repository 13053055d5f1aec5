// The plain reference decoder against the known answers, and the product's decoder against
// the reference: on the writer's coded data at several levels, on hand-made copies at the
// format's edges, on damaged data and on noise.
#include <gtest/gtest.h>
#include <random>
#include "tests/native/archive_fixture.h"
#include "tests/native/codec_fixture.h"
#include "tests/native/reference_decoder.h"

namespace {

// The product's decoder over the real stream and writer: lead bytes of the entry
// sequence first (which moves the coded data against the block borders), then the entry,
// then the stream read to its end to see where the entry left it.
product_decoding decode_with_product(const bytes &coded, int32_t size, size_t lead = 0)
{
    bytes sequence(lead, 0x5A);
    sequence.insert(sequence.end(), coded.begin(), coded.end());
    reader_run r(frame(sequence));
    r.create_output();
    size_t left = 0;
    int code = r.run([&] {
        for (size_t i = 0; i < lead; i++)
            read_byte();
        decode_entry(size);
        flush_output();
        close_file(&extraction.output_file);
        while (!sequence.empty() && !stream.end_of_archive) {
            read_byte();
            left++;
        }
    });
    product_decoding product;
    product.damaged = code != -1;
    product.rebuilds = (uint32_t)host_record.pumps;
    if (product.damaged) {
        product.stop_text = host_record.boxes > 0 ? r.box_text() : "no message";
    } else {
        product.output = r.output();
        product.bytes_used = coded.size() - left;
    }
    return product;
}

// Both decoders on the coded data: they must agree; the reference's result, for more.
// Output beyond the limit is not compared (nor made by the product).
reference_result decode_both(const bytes &coded, int32_t size, size_t lead = 0,
                             size_t output_limit = std::numeric_limits<size_t>::max())
{
    reference_result reference = reference_decode(coded, size, output_limit);
    if (reference.end != reference_end::over_limit) {
        EXPECT_EQ(disagreement(reference, decode_with_product(coded, size, lead)), "");
    }
    return reference;
}

bytes bits_of(const std::string &text)
{
    bit_packer bits;
    bits.put(text);
    return bits.finish();
}

TEST(reference_decoder, gives_the_known_answers)
{
    std::vector<known_coding> codings(std::begin(known_codings), std::end(known_codings));
    // The initial codes of 1 and 2 (the only 9-bit ones), 0, 255, 0x41, 0x61.
    codings.push_back({{1, 2, 0, 255, 0x41, 0x61},
                       bits_of("000000000" "000000001" "00000001" "00000010" "01000000" "10100000")});
    for (auto &c : codings) {
        SCOPED_TRACE(testing::PrintToString(c.coded));
        reference_result r = decode_both(c.coded, (int32_t)c.data.size());
        EXPECT_EQ(r.end, reference_end::complete);
        EXPECT_EQ(r.output, c.data);
        EXPECT_EQ(r.bytes_used, c.coded.size());
        EXPECT_EQ(r.rebuilds, c.data.empty() ? 0u : 1u);
    }
    for (auto &t : known_ternaries) {
        bytes coded = bits_of(t.bits);
        reference_bits bits(coded);
        EXPECT_EQ(bits.read_ternary(), t.v) << t.bits;
    }
}

// Data with every kind of copy: literals, repeats from up to 8192 back, long runs whose
// lengths grow by the ternary number.
bytes varied_data(size_t n, uint32_t seed)
{
    std::mt19937 random(seed);
    bytes out;
    while (out.size() < n) {
        uint32_t kind = random() % 4;
        if (kind == 0 || out.size() < 16) {
            for (uint32_t i = random() % 40; i > 0; i--)
                out.push_back((uint8_t)('a' + random() % 20));
        } else if (kind == 1) {
            uint32_t back = 1 + random() % std::min<size_t>(out.size(), 8192);
            for (uint32_t i = 3 + random() % 300; i > 0; i--)
                out.push_back(out[out.size() - back]);
        } else if (kind == 2) {
            out.insert(out.end(), 100 + random() % 3000, (uint8_t)random());
        } else {
            out.push_back((uint8_t)random());
        }
    }
    out.resize(n);
    return out;
}

bytes random_bytes(size_t n, uint32_t seed)
{
    std::mt19937 random(seed);
    bytes out(n);
    for (auto &b : out)
        b = (uint8_t)random();
    return out;
}

TEST(reference_decoder, agrees_with_the_product_on_the_writers_coded_data)
{
    bytes block = random_bytes(8192, 11), repeated;
    for (int i = 0; i < 6; i++)
        repeated.insert(repeated.end(), block.begin(), block.end());
    struct {
        const char *name;
        bytes data;
        int level;
        size_t lead;
    } cases[] = {
        {"one byte", {0x7F}, default_level, 0},
        {"varied, level 1", varied_data(60000, 1), 1, 0},
        {"varied, default level, starting 3 bytes before a block's end", varied_data(60000, 1), default_level,
         4093},
        {"varied, level 9", varied_data(60000, 1), 9, 0},
        {"40960 bytes, one window", varied_data(40960, 2), default_level, 0},
        {"40961 bytes", varied_data(40961, 2), default_level, 0},
        {"random bytes: deep trees, rebuilds every 1024 symbols", random_bytes(70000, 3), default_level, 0},
        {"zeros: long copies", bytes(300000, 0), default_level, 1},
        {"a block repeated at distance 8192, across the window's moves", repeated, 9, 0},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        bytes coded = encode(c.data, 0, c.level);
        reference_result r = decode_both(coded, (int32_t)c.data.size(), c.lead);
        EXPECT_EQ(r.end, reference_end::complete);
        EXPECT_TRUE(r.output == c.data);
        EXPECT_EQ(r.bytes_used, coded.size());
    }
}

// The bits of a literal 0x61 under the initial code, then a copy with these fields; its
// ternary number as bits in reading order when raw is given, else v.
bytes literal_then_copy(uint32_t distance_bits, uint32_t length_bits, uint32_t v, const char *raw = nullptr)
{
    bit_packer bits;
    bits.put("10100000" "00000011");
    bits.put_number(distance_bits, 10);
    bits.put_number(length_bits, 4);
    if (raw)
        bits.put(raw);
    else
        bits.put_ternary(v);
    return bits.finish();
}

TEST(reference_decoder, agrees_with_the_product_at_the_edges_and_on_damage)
{
    bytes sound = encode(varied_data(20000, 4));
    bytes half(sound.begin(), sound.begin() + (long)sound.size() / 2);
    std::string zero_digits(62, '0');
    struct {
        const char *name;
        bytes coded;
        int32_t size;
        reference_end end;
        size_t produced; // when complete
    } cases[] = {
        {"a copy of 20 repeats the last byte", literal_then_copy(0, 2, 8), 4, reference_end::complete, 21},
        {"a copy runs past the size and moves the window", literal_then_copy(0, 2, 8 * 3000), 4,
         reference_end::complete, 5 + 16 * 3000},
        {"size 0 reads nothing", sound, 0, reference_end::complete, 0},
        {"a distance beyond the bytes produced", literal_then_copy(1, 0, 0), 1000,
         reference_end::copy_before_start, 0},
        {"a distance grown beyond them by the ternary number", literal_then_copy(0, 0, 4), 1000,
         reference_end::copy_before_start, 0},
        {"a ternary number past 32 bits", literal_then_copy(0, 0, 0, (zero_digits + "11").c_str()), 1000,
         reference_end::count_past_limit, 0},
        {"a length past 32 bits", literal_then_copy(0, 0, 0x7FFFFFF0), 1000, reference_end::count_past_limit, 0},
        {"a ternary number that never ends", literal_then_copy(0, 0, 0, "0000"), 1000,
         reference_end::out_of_bits, 0},
        {"coded data cut short", half, 20000, reference_end::out_of_bits, 0},
        {"a size beyond the coded data", sound, 20100, reference_end::out_of_bits, 0},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        reference_result r = decode_both(c.coded, c.size);
        EXPECT_EQ(describe(r.end), describe(c.end));
        if (c.end == reference_end::complete) {
            EXPECT_EQ(r.output.size(), c.produced);
        }
    }
}

// Sound blocks around noise, and around the writer's coded data with a few bytes changed,
// which decodes soundly up to the change and then goes its own way. A copy may run far
// past the size; the few that would make more than a megabyte are left out.
TEST(reference_decoder, agrees_with_the_product_on_noise_and_changed_data)
{
    std::mt19937 random(9);
    bytes data = varied_data(10000, 5), noise = random_bytes(20000, 5);
    data.insert(data.end(), noise.begin(), noise.end());
    bytes sound = encode(data);
    int compared = 0;
    for (uint32_t seed = 1; seed <= 60; seed++) {
        SCOPED_TRACE(seed);
        bytes coded;
        int32_t size;
        if (seed % 2) {
            coded = random_bytes(1 + random() % 5000, seed);
            size = (int32_t)(random() % 3 == 0 ? random() % 100 : random() % 200000);
        } else {
            coded = sound;
            for (uint32_t i = 1 + random() % 3; i > 0; i--)
                coded[random() % coded.size()] ^= (uint8_t)(1 + random() % 255);
            size = 30000;
        }
        compared += decode_both(coded, size, random() % 4096, 1 << 20).end != reference_end::over_limit;
    }
    EXPECT_GT(compared, 50);
}

} // namespace
