// Packs the corpus with the archive writer and compresses the same files with zlib level 9
// (raw deflate, windowBits 13 and 15), all in one run: prints the sizes and the packing
// time as ratios to zlib. Usage: pack_bench [CORPUS].
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>
#include "archive/format.h"
#include "bench/zlib_peer.h"
#include "writer/archive_writer.h"

using namespace qm::archive;
using namespace qm::writer;

namespace fs = std::filesystem;
typedef std::vector<uint8_t> bytes;

namespace {

double now()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

// Reads and deflates every file, as the writer reads and codes them; returns the
// compressed bytes in all, and the bytes read in input.
size_t deflate_all(const std::vector<fs::path> &files, int window_bits, size_t &input)
{
    size_t total = 0;
    input = 0;
    for (const fs::path &path : files) {
        std::ifstream in(path, std::ios::binary);
        bytes data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!in.good() && !in.eof()) {
            std::fprintf(stderr, "cannot read %s\n", path.c_str());
            std::exit(1);
        }
        total += deflate_raw(data, window_bits).size();
        input += data.size();
    }
    return total;
}

} // namespace

int main(int argc, char **argv)
{
    fs::path corpus = argc > 1 ? argv[1] : QM_BENCH_CORPUS;
    std::vector<fs::path> files;
    std::error_code error;
    for (fs::recursive_directory_iterator it(corpus, error), end; !error && it != end; it.increment(error))
        if (it->is_regular_file() && !it->is_symlink())
            files.push_back(it->path());
    if (error || files.empty()) {
        std::fprintf(stderr, "no corpus at %s\n", corpus.c_str());
        return 1;
    }
    std::sort(files.begin(), files.end());
    fs::path folder = fs::temp_directory_path() / ("pack_bench-" + std::to_string(getpid()));
    fs::create_directories(folder);
    pack_settings settings;
    settings.stub_path = folder / "stub.exe";
    std::ofstream(settings.stub_path, std::ios::binary) << std::string(archive_offset, '\0');
    fs::path output = folder / "out.exe";

    const int rounds = 3;
    double ours = 1e9, zlib15 = 1e9;
    size_t input = 0, size15 = 0;
    const fs::path sources[] = {corpus};
    for (int round = 0; round < rounds; round++) {
        double t0 = now();
        pack_result result = pack_archive(sources, output, settings);
        if (result.status != pack_status::done) {
            std::fprintf(stderr, "pack failed: %s\n", result.error.c_str());
            return 1;
        }
        double t1 = now();
        size15 = deflate_all(files, 15, input);
        double t2 = now();
        ours = std::min(ours, t1 - t0);
        zlib15 = std::min(zlib15, t2 - t1);
    }
    size_t size13 = deflate_all(files, 13, input);
    size_t archive = fs::file_size(output) - (size_t)archive_offset;
    fs::remove_all(folder);

    std::printf("corpus: %s, %zu files, %zu bytes\n", corpus.c_str(), files.size(), input);
    std::printf("archive (header, names, times, blocks; stub not counted): %zu bytes\n", archive);
    std::printf("zlib -9 raw deflate, windowBits 13 (file data only): %zu bytes\n", size13);
    std::printf("zlib -9 raw deflate, windowBits 15 (file data only): %zu bytes\n", size15);
    std::printf("size ratio archive / zlib wb13: %.3f\n", (double)archive / (double)size13);
    std::printf("size ratio archive / zlib wb15: %.3f\n", (double)archive / (double)size15);
    std::printf("packing time (best of %d): ours %.3f s, zlib -9 wb15 %.3f s (reading included in both)\n",
                rounds, ours, zlib15);
    std::printf("time ratio ours / zlib -9: %.2f\n", ours / zlib15);
    return 0;
}
