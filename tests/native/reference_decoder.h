// A plain decoder of one file entry's coded data, for the tests: the format stated as
// simply as it can be, one bit at a time, the code tree walked node by node, the tree
// rebuilt from a sorted list on the symbol schedule, the whole output kept as history.
// It shares no code with the product's decoder or symbol model, so that the two can be
// held against each other: where they disagree, one of them is wrong.
#ifndef QM_REFERENCE_DECODER_H
#define QM_REFERENCE_DECODER_H

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <vector>

// How a decoding ended. The three kinds of damage are data that no sound archive holds;
// over_limit says nothing about the data, only that the caller's limit was reached.
enum class reference_end {
    complete,          // the produced count reached the entry's size
    out_of_bits,       // the coded bytes ended before the entry did
    copy_before_start, // a copy reaching before the entry's first byte
    count_past_limit,  // a count past the signed 32-bit range of the format
    over_limit,        // more output than the caller allowed
};

std::string describe(reference_end end);

struct reference_result {
    reference_end end = reference_end::complete;
    std::vector<uint8_t> output; // every byte produced, a last copy's run past the size too
    size_t bytes_used = 0;       // coded bytes that held the bits read
    uint32_t rebuilds = 0;       // code trees built

    bool damaged() const { return end != reference_end::complete && end != reference_end::over_limit; }
};

// Thrown by the bit reader when the data turn out impossible.
struct reference_damage {
    reference_end end;
};

// The bits of an entry: from each byte in turn, least significant first.
class reference_bits {
public:
    explicit reference_bits(std::span<const uint8_t> data) : coded(data) {}
    unsigned read_bit();
    // A number of this many bits, least significant first.
    uint32_t read_number(int bits);
    // Bijective base 3, most significant digit first: each digit d - 1 in two bits, the
    // first the low one; the pair 1 1 ends the number.
    uint64_t read_ternary();
    size_t bytes_used() const { return next; }

private:
    std::span<const uint8_t> coded;
    size_t next = 0;       // the coded byte to fetch next
    uint8_t current = 0;   // what is left of the byte in hand
    unsigned counter = 0;  // bits taken from it, 0 to 7
};

// Decodes an entry of size bytes from its coded data (the bytes behind the entry's size
// field, freed of block checks and key). Stops with over_limit rather than let the output
// grow past output_limit bytes.
reference_result reference_decode(std::span<const uint8_t> coded, int32_t size,
                                  size_t output_limit = std::numeric_limits<size_t>::max());

// What the product's decoder did with the same entry, as far as the comparison needs it.
struct product_decoding {
    bool damaged = false;        // it stopped the process
    std::string stop_text;       // the stop's message, when it stopped
    std::vector<uint8_t> output; // the entry's file, when it completed
    uint32_t rebuilds = 0;       // window messages let through, one a rebuild
    size_t bytes_used = 0;       // coded bytes read from the stream, when it completed
};

// Empty when the two agree: both damaged, or both complete with the same bytes from the
// same coded bytes; the same number of rebuilds either way. Otherwise what differs.
std::string disagreement(const reference_result &reference, const product_decoding &product);

#endif
