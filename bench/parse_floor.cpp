// How small any writer of this format could make the corpus, per folder and in total.
//
// Each file is parsed by dynamic programming over every copy a thorough search finds,
// priced by an ideal code that knows the file's own symbol frequencies in advance:
// fractional bits, and nothing to learn. The frequencies of one round's parse price the
// next, until the size stops falling. The format's code costs more: its codes are whole
// bits, and its counts start flat and only add up, so that even coded exactly it could
// not beat the file's own frequencies. No choice of literals and copies gets below this
// floor; the best level's real size is printed beside it. Sizes are ratios to zlib
// level 9 raw deflate with windowBits 13.
//
//   parse_floor [CORPUS_FOLDER]    (default: the corpus the build names)
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>
#include "bench/corpus_files.h"
#include "bench/zlib_peer.h"
#include "writer/copy_finder.h"
#include "writer/entry_encoder.h"

using namespace qm::archive;
using namespace qm::writer;

namespace {

typedef std::vector<uint8_t> bytes;

// Deeper than the best level searches; deeper still finds nothing that changes the figure.
const match_limits thorough = {search_tree, 1024, 1024, 2};

// Every length of a copy is tried up to this one, and the whole copy beyond it: on this
// corpus trying every length of the long copies too gives the same sizes, far slower.
const uint32_t lengths_tried = 256;

const int rounds_most = 12;

// The copies found at every position of a file: those of position p are
// items[first[p]] up to items[first[p + 1]].
struct file_copies {
    std::vector<uint32_t> first;
    std::vector<match> items;
};

file_copies find_all_copies(copy_finder *finder, const bytes &data)
{
    file_copies copies;
    uint32_t size = (uint32_t)data.size(), fed = 0;
    copy_finder_start(finder, &thorough);
    for (uint32_t pos = 0; pos < size; pos++) {
        // The finder wants copy_search_limit bytes held beyond the position, as in the writer.
        while (fed < size && finder->end - pos <= copy_search_limit) {
            uint32_t n = std::min(copy_finder_room(finder, pos), size - fed);
            copy_finder_append(finder, data.data() + fed, n);
            fed += n;
        }
        match found[match_list_max];
        int count = find_copies(finder, pos, copy_search_limit, found);
        copies.first.push_back((uint32_t)copies.items.size());
        copies.items.insert(copies.items.end(), found, found + count);
    }
    copies.first.push_back((uint32_t)copies.items.size());
    return copies;
}

struct parse_tally {
    double count[symbol_count] = {};
    double field_bits = 0;   // the copies' bits after their match_symbol
    double symbols = 0;

    // Bits under the ideal code for exactly these frequencies.
    double bits() const
    {
        double total = field_bits;
        for (double c : count)
            if (c > 0)
                total += c * std::log2(symbols / c);
        return total;
    }
};

// The cheapest parse of data with symbol_bits as the price of each symbol.
parse_tally cheapest_parse(const bytes &data, const file_copies &copies, const double *symbol_bits)
{
    size_t size = data.size();
    std::vector<double> price(size + 1, HUGE_VAL);
    std::vector<match> arrival(size + 1); // the step that reaches a position that cheaply
    price[0] = 0;
    for (size_t k = 0; k < size; k++) {
        double here = price[k];
        if (here + symbol_bits[data[k]] < price[k + 1]) {
            price[k + 1] = here + symbol_bits[data[k]];
            arrival[k + 1] = match{1, 0};
        }
        // Lengths rise with the copies' distances; each length is priced with the nearest
        // copy that reaches it.
        uint32_t length = shortest_copy;
        for (uint32_t i = copies.first[k]; i < copies.first[k + 1]; i++) {
            const match &m = copies.items[i];
            while (length <= m.length) {
                double cost = here + symbol_bits[match_symbol] + copy_fields_bits(m.distance, length);
                if (cost < price[k + length]) {
                    price[k + length] = cost;
                    arrival[k + length] = match{length, m.distance};
                }
                length = length >= lengths_tried && length < m.length ? m.length : length + 1;
            }
        }
    }
    parse_tally tally;
    for (size_t k = size; k > 0; k -= arrival[k].length) {
        const match &step = arrival[k];
        if (step.distance == 0) {
            tally.count[data[k - 1]]++;
        } else {
            tally.count[match_symbol]++;
            tally.field_bits += copy_fields_bits(step.distance, step.length);
        }
        tally.symbols++;
    }
    return tally;
}

// Rounds until the size stops falling; the first prices a literal at 8 bits and
// match_symbol at 2. Later prices add half a count to every symbol, so that one the
// last parse did not use stays within reach of the next.
double floor_bits(copy_finder *finder, const bytes &data)
{
    if (data.empty())
        return 0;
    file_copies copies = find_all_copies(finder, data);
    double symbol_bits[symbol_count];
    std::fill(symbol_bits, symbol_bits + symbol_count, 8.0);
    symbol_bits[match_symbol] = 2.0;
    double best = HUGE_VAL;
    for (int round = 0; round < rounds_most; round++) {
        parse_tally tally = cheapest_parse(data, copies, symbol_bits);
        double bits = tally.bits();
        if (bits >= best)
            break;
        best = bits;
        for (uint32_t s = 0; s < symbol_count; s++)
            symbol_bits[s] = std::log2((tally.symbols + symbol_count / 2.0) / (tally.count[s] + 0.5));
    }
    return best;
}

void count_into(void *context, const uint8_t *, size_t count)
{
    *static_cast<size_t *>(context) += count;
}

struct row {
    size_t files = 0, size = 0, zlib13 = 0, best = 0;
    double floor = 0; // bytes
};

void print_row(const std::string &name, const row &r)
{
    std::printf("| %s | %zu | %zu | %zu | %.3f | %.3f |\n", name.c_str(), r.files, r.size, r.zlib13,
                r.floor / (double)r.zlib13, (double)r.best / (double)r.zlib13);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 2 || (argc == 2 && argv[1][0] == '-')) {
        std::fprintf(stderr, "usage: %s [CORPUS_FOLDER]\n", argv[0]);
        return 2;
    }
    std::filesystem::path corpus = argc > 1 ? argv[1] : QM_BENCH_CORPUS;
    auto folders = read_corpus(corpus);
    if (folders.empty()) {
        std::fprintf(stderr, "no files in the folders of %s\n", corpus.c_str());
        return 2;
    }
    auto finder = std::make_unique<copy_finder>();
    auto encoder = std::make_unique<entry_encoder>();
    std::printf("Coded size as ratios to zlib level 9 raw deflate, windowBits 13: the floor under "
                "any parse (ideal code, nothing to learn) and the best level %d.\n\n",
                best_level);
    std::printf("| folder | files | bytes | zlib wb13 bytes | floor/wb13 | best/wb13 |\n");
    std::printf("|---|---:|---:|---:|---:|---:|\n");
    row total;
    for (auto &[name, folder] : folders) {
        row r;
        r.files = folder.files.size();
        r.size = folder.size;
        for (const bytes &data : folder.files) {
            r.zlib13 += deflate_raw(data, 13).size();
            r.floor += floor_bits(finder.get(), data) / 8;
        }
        encode_files(encoder.get(), folder.files, best_level, byte_sink{count_into, &r.best});
        print_row(name, r);
        total.files += r.files;
        total.size += r.size;
        total.zlib13 += r.zlib13;
        total.floor += r.floor;
        total.best += r.best;
    }
    print_row("**total**", total);
    return 0;
}
