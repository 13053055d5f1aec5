/*
 * Builds archive bytes by hand, apart from the product's writer, for tests to compare with or feed
 * in. File data is coded with the starting tree's bit codes and packed low bit first.
 * entry_sequence lays out names, times and sizes. archive_file_bytes then splits a sequence into
 * checked blocks, optionally XORed with a key, behind the smallest header, and places the result
 * after the stub with its recorded size set.
 */
#include "tests/native/archive_fixture.h"
#include <map>
#include <stdexcept>
#include "archive/format.h"

using namespace qm::archive;

namespace {

/* All weights 1: the leaves in symbol order, and 256 merges of the last two nodes, the
 * new node going behind the last node at least as heavy. */
std::map<int, std::string> initial_codes()
{
    // weight is the sum of the leaves below. symbol is -1 on inner nodes, and left and right index
    // store, with -1 on leaves.
    struct node {
        int weight, symbol, left, right;
    };
    std::vector<node> store;
    std::vector<int> list;
    // Symbols 0 to 256: the byte values and one more, 257 leaves.
    for (int s = 0; s <= 256; s++) {
        store.push_back({1, s, -1, -1});
        list.push_back(s);
    }
    while (list.size() > 1) {
        // The last two are the lightest, because insertion keeps the list in falling weight.
        int a = list[list.size() - 2], b = list.back();
        list.resize(list.size() - 2);
        store.push_back({store[a].weight + store[b].weight, -1, a, b});
        int n = (int)store.size() - 1;
        size_t at = 0;
        // at ends one past the last node at least as heavy, so the new node goes after every equal
        // one. On the first merge the new weight 2 beats all 255 remaining leaves of weight 1, so
        // at is 0 and it goes to the front.
        for (size_t i = 0; i < list.size(); i++)
            if (store[list[i]].weight >= store[n].weight)
                at = i + 1;
        list.insert(list.begin() + (long)at, n);
    }
    std::map<int, std::string> codes;
    // Walks down from the root with an explicit stack, adding 0 for left and 1 for right. A leaf's
    // path is its code.
    std::vector<std::pair<int, std::string>> todo = {{list[0], ""}};
    while (!todo.empty()) {
        auto [n, code] = todo.back();
        todo.pop_back();
        if (store[n].left < 0) {
            codes[store[n].symbol] = code;
        } else {
            todo.push_back({store[n].left, code + "0"});
            todo.push_back({store[n].right, code + "1"});
        }
    }
    return codes;
}

} // namespace

std::string initial_code(int symbol)
{
    // Built on first use and shared by later calls. at throws std::out_of_range for a symbol
    // outside 0 to 256.
    static const std::map<int, std::string> codes = initial_codes();
    return codes.at(symbol);
}

void bit_packer::put(const std::string &bits)
{
    // Fills each byte from its lowest bit up. used counts the bits already in the last byte and
    // starts a new zero byte when it wraps to 0.
    for (char c : bits) {
        if (used == 0)
            out.push_back(0);
        if (c == '1')
            out.back() |= (uint8_t)(1u << used);
        used = (used + 1) % 8;
    }
}

void bit_packer::put_number(uint32_t value, int bits)
{
    // The lowest bit of value first, bits bits in all.
    for (int k = 0; k < bits; k++)
        put((value >> k) & 1 ? "1" : "0");
}

// Writes value in bijective base 3, with digits 0 to 2 standing for 1 to 3, most significant
// first. Each digit is two bits, low first, then 11, which no digit uses, ends the number. For 5:
// digit 1, then 1 gives digit 0, so the bits are 00 10 11. For 0 only 11 is written.
void bit_packer::put_ternary(uint32_t value)
{
    std::string digits;
    while (value > 0) {
        uint32_t d = (value - 1) % 3;
        digits.insert(digits.begin(), (char)('0' + d));
        value = (value - 1) / 3;
    }
    for (char c : digits) {
        int d = c - '0';
        put(d & 1 ? "1" : "0");
        put(d & 2 ? "1" : "0");
    }
    put("11");
}

bytes bit_packer::finish()
{
    // Clearing the bit count and swapping out empty lets the packer be reused.
    used = 0;
    bytes done;
    done.swap(out);
    return done;
}

bytes literal_data(const bytes &content)
{
    // Every byte is coded with the starting tree's code, as if the tree never changed. Content
    // over 256 bytes is refused.
    if (content.size() > 256)
        throw std::invalid_argument("more literals than the initial tree codes");
    bit_packer bits;
    for (uint8_t b : content)
        bits.put(initial_code(b));
    return bits.finish();
}

void entry_sequence::name(const std::string &n)
{
    seq.insert(seq.end(), n.begin(), n.end());
    seq.push_back(0);
}

void entry_sequence::fields(int32_t size, uint64_t write_time)
{
    // The write time is used for all three times, each eight bytes low first. The size follows in
    // four bytes, 28 bytes in all.
    uint64_t times[3] = {write_time, write_time, write_time};
    for (uint64_t t : times)
        for (int i = 0; i < 8; i++)
            seq.push_back((uint8_t)(t >> (8 * i)));
    for (int i = 0; i < 4; i++)
        seq.push_back((uint8_t)((uint32_t)size >> (8 * i)));
}

void entry_sequence::file(const std::string &n, const bytes &content, uint64_t write_time)
{
    file_coded(n, (int32_t)content.size(), literal_data(content), write_time);
}

void entry_sequence::file_coded(const std::string &n, int32_t size, const bytes &coded, uint64_t write_time)
{
    name(n);
    fields(size, write_time);
    raw(coded);
}

uint16_t fixture_crc(const bytes &b)
{
    // Bitwise CRC-16 with polynomial 0x8005, starting at 0, feeding each byte from its highest bit
    // down, without reflection.
    uint32_t crc = 0;
    for (uint8_t byte : b)
        for (int bit = 0; bit < 8; bit++) {
            crc ^= (uint32_t)((byte >> (7 - bit)) & 1) << 15;
            crc = (crc & 0x8000) ? ((crc << 1) ^ 0x8005) & 0xFFFF : (crc << 1) & 0xFFFF;
        }
    return (uint16_t)crc;
}

bytes archive_file_bytes(const bytes &sequence, const std::string &key)
{
    // Four bytes of recorded size, patched at the end, then the ends of an empty message and an
    // empty program name. The byte pushed next is the password flag.
    bytes a = {0, 0, 0, 0, 0, 0};
    if (key.empty()) {
        a.push_back(0);
    } else {
        bytes k(key.begin(), key.end());
        uint16_t check = fixture_crc(k);
        a.push_back(1); // flag 1: the check word is stored XOR 0x0101
        a.push_back((uint8_t)(check ^ 0x01));
        a.push_back((uint8_t)((check >> 8) ^ 0x01));
    }
    // Blocks of 4096 bytes, the last possibly shorter. Each CRC is taken over the plain bytes
    // before the key XOR and follows its block high byte first.
    for (size_t at = 0; at < sequence.size(); at += 4096) {
        bytes block(sequence.begin() + (long)at,
                    sequence.begin() + (long)std::min(sequence.size(), at + 4096));
        uint16_t crc = fixture_crc(block);
        for (size_t i = 0; i < block.size() && !key.empty(); i++)
            block[i] ^= (uint8_t)key[(at + i) % key.size()];
        a.insert(a.end(), block.begin(), block.end());
        a.push_back((uint8_t)(crc >> 8));
        a.push_back((uint8_t)crc);
    }
    bytes file = stub_with(a);
    uint32_t size = (uint32_t)file.size();
    // The size of the whole file, stub included, low byte first.
    for (int i = 0; i < 4; i++)
        file[archive_offset + i] = (uint8_t)(size >> (8 * i));
    return file;
}
