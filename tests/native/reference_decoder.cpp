#include "tests/native/reference_decoder.h"
#include <algorithm>

namespace {

constexpr int alphabet = 257;      // the byte values, then the copy symbol
constexpr unsigned copy_symbol = 256;
constexpr uint64_t count_limit = 0x7FFFFFFF; // counts are signed 32-bit

struct tree_node {
    uint64_t weight;
    unsigned symbol;             // of a leaf
    int left = -1, right = -1;   // -1 for a leaf
};

// The adaptive code of one entry: a count for every symbol, the order of the leaves after
// the last sort, and the tree last built from them.
class code_tree {
public:
    code_tree()
    {
        for (unsigned s = 0; s < alphabet; s++)
            leaf_order.push_back(s);
    }

    void count(unsigned symbol) { frequency[symbol]++; }

    // The leaves in the last order, sorted by descending count. Exchange passes that swap
    // two neighbours only when the front one is strictly lighter never reorder equal
    // counts, so they end in the one stable sort. Then the last two nodes of the list are
    // joined, 256 times, and each new node goes just behind the last node at least as
    // heavy.
    void rebuild()
    {
        nodes.clear();
        std::vector<int> list;
        for (unsigned s : leaf_order) {
            nodes.push_back({frequency[s], s});
            list.push_back((int)nodes.size() - 1);
        }
        std::stable_sort(list.begin(), list.end(),
                         [&](int a, int b) { return nodes[a].weight > nodes[b].weight; });
        for (size_t i = 0; i < list.size(); i++)
            leaf_order[i] = nodes[list[i]].symbol;
        for (int k = 0; k < alphabet - 1; k++) {
            int b = list.back();
            list.pop_back();
            int a = list.back();
            list.pop_back();
            nodes.push_back({nodes[a].weight + nodes[b].weight, 0, a, b});
            int made = (int)nodes.size() - 1;
            size_t at = 0;
            for (size_t i = 0; i < list.size(); i++)
                if (nodes[list[i]].weight >= nodes[made].weight)
                    at = i + 1;
            list.insert(list.begin() + (long)at, made);
        }
        root = list.front();
    }

    // From the root, right on a 1 and left on a 0, down to a leaf.
    unsigned decode(reference_bits &bits) const
    {
        int n = root;
        while (nodes[n].left >= 0)
            n = bits.read_bit() ? nodes[n].right : nodes[n].left;
        return nodes[n].symbol;
    }

private:
    std::vector<uint64_t> frequency = std::vector<uint64_t>(alphabet, 1);
    std::vector<unsigned> leaf_order;
    std::vector<tree_node> nodes;
    int root = -1;
};

// Before symbols 0, 256, ..., 1792, then 2048 and every further 1024.
bool rebuild_due(uint64_t symbols)
{
    return symbols % 256 == 0 && (symbols < 2048 || symbols % 1024 == 0);
}

} // namespace

unsigned reference_bits::read_bit()
{
    if (counter == 0) {
        if (next == coded.size())
            throw reference_damage{reference_end::out_of_bits};
        current = coded[next++];
    }
    unsigned bit = current & 1;
    current >>= 1;
    counter = (counter + 1) % 8;
    return bit;
}

uint32_t reference_bits::read_number(int bits)
{
    uint32_t value = 0;
    for (int k = 0; k < bits; k++)
        value |= read_bit() << k;
    return value;
}

// A number past the 32-bit limit makes its copy longer than 2^32 bytes, whatever digits
// would follow: the data are impossible from there on.
uint64_t reference_bits::read_ternary()
{
    uint64_t v = 0;
    for (;;) {
        unsigned b1 = read_bit();
        unsigned b2 = read_bit();
        unsigned d = b1 + 2 * b2;
        if (d == 3)
            return v;
        v = 3 * v + d + 1;
        if (v > count_limit)
            throw reference_damage{reference_end::count_past_limit};
    }
}

reference_result reference_decode(std::span<const uint8_t> coded, int32_t size, size_t output_limit)
{
    reference_result result;
    std::vector<uint8_t> &out = result.output;
    reference_bits bits(coded);
    code_tree tree;
    uint64_t symbols = 0;
    try {
        while ((int64_t)out.size() < size) {
            if (rebuild_due(symbols)) {
                tree.rebuild();
                result.rebuilds++;
            }
            unsigned symbol = tree.decode(bits);
            tree.count(symbol);
            symbols++;
            if (symbol != copy_symbol) {
                if (out.size() + 1 > output_limit) {
                    result.end = reference_end::over_limit;
                    break;
                }
                out.push_back((uint8_t)symbol);
                continue;
            }
            uint64_t distance = 1 + bits.read_number(10);
            uint64_t length = 2 + bits.read_number(4);
            uint64_t v = bits.read_ternary();
            distance += (v % 8) * 1024;
            length += (v / 8) * 16;
            uint64_t produced = out.size();
            if (distance > produced)
                throw reference_damage{reference_end::copy_before_start};
            if (produced + length > count_limit)
                throw reference_damage{reference_end::count_past_limit};
            if (produced + length > output_limit) {
                result.end = reference_end::over_limit;
                break;
            }
            for (uint64_t k = 0; k < length; k++) {
                uint8_t byte = out[produced - distance + k];
                out.push_back(byte);
            }
        }
    } catch (const reference_damage &damage) {
        result.end = damage.end;
    }
    result.bytes_used = bits.bytes_used();
    return result;
}

std::string describe(reference_end end)
{
    switch (end) {
    case reference_end::complete:
        return "complete";
    case reference_end::out_of_bits:
        return "out of bits";
    case reference_end::copy_before_start:
        return "a copy before the entry's start";
    case reference_end::count_past_limit:
        return "a count past 32 bits";
    case reference_end::over_limit:
        return "over the output limit";
    }
    return "?";
}

std::string disagreement(const reference_result &reference, const product_decoding &product)
{
    auto both = [](const std::string &what, auto ours, auto theirs) {
        return what + ": reference " + std::to_string(ours) + ", product " + std::to_string(theirs);
    };
    if (reference.end == reference_end::over_limit)
        return "the reference stopped at its output limit";
    if (reference.damaged() != product.damaged)
        return "reference " + describe(reference.end) + ", product " +
               (product.damaged ? "stopped: " + product.stop_text : "complete");
    if (reference.rebuilds != product.rebuilds)
        return both("rebuilds", reference.rebuilds, product.rebuilds);
    if (reference.damaged())
        return "";
    if (reference.output.size() != product.output.size())
        return both("bytes produced", reference.output.size(), product.output.size());
    auto differ = std::mismatch(reference.output.begin(), reference.output.end(), product.output.begin());
    if (differ.first != reference.output.end())
        return both("byte " + std::to_string(differ.first - reference.output.begin()), *differ.first,
                    *differ.second);
    if (reference.bytes_used != product.bytes_used)
        return both("coded bytes used", reference.bytes_used, product.bytes_used);
    return "";
}
