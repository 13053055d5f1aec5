// The archive writer against zlib, per folder of a corpus and in total, in one run: the
// coded size of every file at the default level and at the best, against zlib level 9
// raw deflate with windowBits 13 (the same 8 KiB window) and 15; the time to code them
// against zlib level 9's; the time our decoder takes over them (through the real archive
// stream, blocks, checks and all) against zlib's inflate; and the two stubs' sizes.
// Times are the best of several interleaved rounds. Prints a markdown table.
//
//   corpus_bench [CORPUS_FOLDER [ROUNDS]]    (default: the corpus the build names, 3)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>
#include <zlib.h>
#include "bench/corpus_files.h"
#include "bench/zlib_peer.h"
#include "archive/decoder.h"
#include "archive/input_stream.h"
#include "extract/output_writer.h"
#include "extract/run_extraction.h"
#include "writer/block_writer.h"
#include "writer/entry_encoder.h"

using namespace qm::fileio;
using namespace qm::archive;
using namespace qm::extract;
using namespace qm::writer;

namespace fs = std::filesystem;
typedef std::vector<uint8_t> bytes;
// A steady clock, so measured times never step back with changes to the wall clock.
typedef std::chrono::steady_clock bench_clock;

namespace {

// A byte_sink callback: context is the vector that each call's count bytes are appended to.
void append_to(void *context, const uint8_t *data, size_t count)
{
    auto *out = static_cast<bytes *>(context);
    out->insert(out->end(), data, data + count);
}

// A byte_sink that keeps only the total: context is a size_t that each call adds count to, so
// coded sizes are measured without storing the bytes.
void count_into(void *context, const uint8_t *, size_t count)
{
    *static_cast<size_t *>(context) += count;
}

double seconds_since(bench_clock::time_point start)
{
    return std::chrono::duration<double>(bench_clock::now() - start).count();
}

// Per folder, the sums of coded sizes over its files and the smallest time seen for each method;
// the times start at 1e30, so the first round's std::min replaces them.
struct folder_figures : corpus_folder {
    size_t coded_default = 0, coded_best = 0, zlib13 = 0, zlib15 = 0;
    double pack_default = 1e30, pack_best = 1e30, pack_zlib13 = 1e30, pack_zlib15 = 1e30;
    double decode_ours = 1e30, decode_zlib = 1e30;
    std::string archive_path;
    // One stream per file, in the order of files, so time_inflate indexes both by the same i.
    std::vector<bytes> deflated; // windowBits 13, for the inflate rounds
};


// Sums the raw deflate sizes at one window; the timing rounds call it only for its time and drop
// the sum.
size_t deflate_all(const std::vector<bytes> &files, int window_bits)
{
    size_t total = 0;
    for (const bytes &f : files)
        total += deflate_raw(f, window_bits).size();
    return total;
}

// Points the global archive stream at the file and resets it, so each decode pass starts from the
// first entry; every pass opens the archive anew.
void open_archive(const std::string &path)
{
    assign_file(&stream.archive_file, path.c_str());
    file_access.open_mode = 0;
    open_existing(&stream.archive_file, 1);
    take_status();
    reset_input_stream();
}

void close_archive()
{
    close_file(&stream.archive_file);
    take_status();
}

// The folder's files coded at the default level as one entry sequence in blocks.
std::string write_archive(entry_encoder *encoder, const std::vector<bytes> &files, const fs::path &path)
{
    bytes sequence, blocks;
    // The files are coded again into memory, then the whole sequence goes through one block
    // writer; a start that fails aborts the whole run.
    encode_files(encoder, files, default_level, byte_sink{append_to, &sequence});
    auto writer = std::make_unique<block_writer>();
    if (!writer->start(byte_sink{append_to, &blocks}, ""))
        std::abort();
    writer->put(sequence);
    writer->finish();
    // The blocks go to the scratch path as they are; the returned string becomes the folder's
    // archive_path.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char *>(blocks.data()), (std::streamsize)blocks.size());
    return path.string();
}

// Decodes the archive once with the output written and compares every file.
bool decodes_back(const folder_figures &f, const std::string &output_path)
{
    open_archive(f.archive_path);
    extraction.skip_output = 0;
    for (const bytes &data : f.files) {
        assign_file(&extraction.output_file, output_path.c_str());
        create_file(&extraction.output_file, 1);
        // Files are decoded in the order they were coded, since the stream moves on from one entry
        // to the next.
        decode_entry((int32_t)data.size());
        // The output window writes to the file only in pieces of 32768 bytes, so the entry's last
        // bytes still sit in it until this flush.
        flush_output();
        close_file(&extraction.output_file);
        std::ifstream in(output_path, std::ios::binary);
        bytes got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (got != data)
            return false;
    }
    close_archive();
    return true;
}

double time_decode(const folder_figures &f)
{
    open_archive(f.archive_path);
    // With skip_output the window moves without writing its bytes to a file, so the time covers
    // decoding and the archive stream's reads and checks.
    extraction.skip_output = 1;
    auto start = bench_clock::now();
    for (const bytes &data : f.files)
        decode_entry((int32_t)data.size());
    double t = seconds_since(start);
    close_archive();
    return t;
}

double time_inflate(const folder_figures &f, bytes &into)
{
    z_stream z{};
    // Negative windowBits selects raw deflate, matching the streams deflate_raw made at 13.
    inflateInit2(&z, -13);
    auto start = bench_clock::now();
    for (size_t i = 0; i < f.files.size(); i++) {
        // One z_stream is reused between files, and its setup happens before the clock starts.
        inflateReset(&z);
        z.next_in = const_cast<Bytef *>(f.deflated[i].data());
        z.avail_in = (uInt)f.deflated[i].size();
        z.next_out = into.data();
        z.avail_out = (uInt)into.size();
        // Any result other than a finished stream, or a length other than the file's, ends the
        // program, so a broken stream cannot pass as a fast one.
        if (inflate(&z, Z_FINISH) != Z_STREAM_END || z.total_out != f.files[i].size()) {
            std::fprintf(stderr, "inflate failed\n");
            std::exit(1);
        }
    }
    double t = seconds_since(start);
    inflateEnd(&z);
    return t;
}

// Reads a number from a text file beside the executable; -1 when the file is missing or does not
// start with a number.
long stub_size(const fs::path &bin, const char *name)
{
    std::ifstream in(bin / name);
    long size = -1;
    in >> size;
    return in ? size : -1;
}

void print_row(const char *name, const folder_figures &f)
{
    // Sizes and pack times are ratios to zlib's, so below 1 means smaller or faster; the last
    // column is our decode time over inflate's.
    std::printf("| %s | %zu | %zu | %.3f | %.3f | %.3f | %.3f | %.2f | %.2f | %.2f | %.2f |\n", name,
                f.files.size(), f.size, (double)f.coded_default / (double)f.zlib13,
                (double)f.coded_best / (double)f.zlib13, (double)f.coded_default / (double)f.zlib15,
                (double)f.coded_best / (double)f.zlib15, f.pack_default / f.pack_zlib13,
                f.pack_default / f.pack_zlib15, f.pack_best / f.pack_zlib13, f.decode_ours / f.decode_zlib);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && argv[1][0] == '-') {
        std::fprintf(stderr, "usage: %s [CORPUS_FOLDER [ROUNDS]]\n", argv[0]);
        return 2;
    }
    // A count below 1, or text that atoi turns into 0, becomes one round.
    int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    fs::path corpus = argc > 1 ? argv[1] : QM_BENCH_CORPUS;
    std::map<std::string, folder_figures> folders;
    // Only the corpus_folder part of each entry is assigned, so the figures keep their starting
    // values.
    for (auto &[name, files] : read_corpus(corpus))
        static_cast<corpus_folder &>(folders[name]) = std::move(files);
    if (folders.empty()) {
        std::fprintf(stderr, "no files in the folders of %s\n", corpus.c_str());
        return 2;
    }

    // One encoder serves every coding in the run.
    auto encoder = std::make_unique<entry_encoder>();
    // Named by process id, so runs at the same time do not share files.
    fs::path scratch = fs::temp_directory_path() / ("quillmere-pack-bench-" + std::to_string(getpid()));
    fs::create_directories(scratch);
    // The largest file sizes the one inflate buffer that every file is inflated into.
    size_t largest = 0;
    for (auto &[name, f] : folders) {
        for (const bytes &data : f.files) {
            // The windowBits 13 streams are kept for the inflate rounds; those at 15 are only
            // counted.
            f.deflated.push_back(deflate_raw(data, 13));
            f.zlib13 += f.deflated.back().size();
            f.zlib15 += deflate_raw(data, 15).size();
            largest = std::max(largest, data.size());
        }
        encode_files(encoder.get(), f.files, default_level, byte_sink{count_into, &f.coded_default});
        encode_files(encoder.get(), f.files, best_level, byte_sink{count_into, &f.coded_best});
        f.archive_path = write_archive(encoder.get(), f.files, scratch / (name + ".bin"));
        // Every folder must decode back to its files before any timing, so the timed decodes run
        // over archives already checked.
        if (!decodes_back(f, (scratch / "out.bin").string())) {
            std::fprintf(stderr, "%s: decoded data differs\n", name.c_str());
            return 1;
        }
    }

    // Rounds, each method in turn per folder, so that a slow spell of the machine hits all.
    bytes inflated(largest);
    for (int round = 0; round < rounds; round++) {
        for (auto &[name, f] : folders) {
            size_t sink = 0;
            auto start = bench_clock::now();
            // The coded bytes only add up in a counter that nothing reads.
            encode_files(encoder.get(), f.files, default_level, byte_sink{count_into, &sink});
            f.pack_default = std::min(f.pack_default, seconds_since(start));
            start = bench_clock::now();
            deflate_all(f.files, 13);
            f.pack_zlib13 = std::min(f.pack_zlib13, seconds_since(start));
            start = bench_clock::now();
            deflate_all(f.files, 15);
            f.pack_zlib15 = std::min(f.pack_zlib15, seconds_since(start));
            // The best level is timed only in the first and last rounds: with 3 rounds in rounds 0
            // and 2, with one round once.
            if (round == 0 || round == rounds - 1) {
                start = bench_clock::now();
                encode_files(encoder.get(), f.files, best_level, byte_sink{count_into, &sink});
                f.pack_best = std::min(f.pack_best, seconds_since(start));
            }
            // Each decode pass reopens the archive; the smallest time of all rounds is kept.
            f.decode_ours = std::min(f.decode_ours, time_decode(f));
            f.decode_zlib = std::min(f.decode_zlib, time_inflate(f, inflated));
        }
    }
    // Removed only after every round, since each time_decode reads the archives written there.
    fs::remove_all(scratch);

    folder_figures total;
    // The total's times are sums of each folder's best time, so they start at 0 instead of 1e30.
    total.pack_default = total.pack_best = total.pack_zlib13 = total.pack_zlib15 = 0;
    total.decode_ours = total.decode_zlib = 0;
    size_t files = 0;
    for (auto &[name, f] : folders) {
        files += f.files.size();
        total.size += f.size;
        total.coded_default += f.coded_default;
        total.coded_best += f.coded_best;
        total.zlib13 += f.zlib13;
        total.zlib15 += f.zlib15;
        total.pack_default += f.pack_default;
        total.pack_best += f.pack_best;
        total.pack_zlib13 += f.pack_zlib13;
        total.pack_zlib15 += f.pack_zlib15;
        total.decode_ours += f.decode_ours;
        total.decode_zlib += f.decode_zlib;
    }

    std::printf("Coded size and time as ratios to zlib level 9 raw deflate (wb13: windowBits 13, "
                "the same 8 KiB window; wb15: windowBits 15), default level %d and best level %d, "
                "best of %d rounds.\n\n",
                default_level, best_level, rounds);
    std::printf("| folder | files | bytes | size default/wb13 | size best/wb13 | size default/wb15 | "
                "size best/wb15 | pack default/wb13 | pack default/wb15 | pack best/wb13 | "
                "decode/inflate |\n");
    std::printf("|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    for (auto &[name, f] : folders)
        print_row(name.c_str(), f);
    // The total row needs files only for its count: it gets that many empty vectors.
    total.files.resize(files);
    print_row("**total**", total);

    // The stub size files are looked for in the folder of the executable, argv[0] made absolute.
    fs::path bin = fs::absolute(argv[0]).parent_path();
    std::printf("\nTotal coded bytes: default %zu, best %zu, zlib wb13 %zu, zlib wb15 %zu.\n",
                total.coded_default, total.coded_best, total.zlib13, total.zlib15);
    std::printf("Stubs (unpadded): stub32.exe %ld bytes, stub64.exe %ld bytes.\n",
                stub_size(bin, "stub32.exe.size"), stub_size(bin, "stub64.exe.size"));
    return 0;
}
