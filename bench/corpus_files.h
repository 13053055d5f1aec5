// The corpus as the benchmarks measure it: every file in the folders below the corpus
// folder (files beside them, such as its README, are not part of it), in path order,
// grouped by the first folder they lie in; and the writer's coded size of such files.
#ifndef QM_CORPUS_FILES_H
#define QM_CORPUS_FILES_H

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>
#include "writer/entry_encoder.h"

using namespace qm::writer;

struct corpus_folder {
    std::vector<std::vector<uint8_t>> files;
    size_t size = 0;
};

// Empty when the folder holds no files in folders.
inline std::map<std::string, corpus_folder> read_corpus(const std::filesystem::path &corpus)
{
    namespace fs = std::filesystem;
    std::vector<fs::path> paths;
    for (auto &e : fs::recursive_directory_iterator(corpus, fs::directory_options::follow_directory_symlink))
        if (e.is_regular_file() && e.path().parent_path() != corpus)
            paths.push_back(e.path());
    std::sort(paths.begin(), paths.end());
    std::map<std::string, corpus_folder> folders;
    for (auto &p : paths) {
        corpus_folder &f = folders[fs::relative(p, corpus).begin()->string()];
        std::ifstream in(p, std::ios::binary);
        f.files.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        f.size += f.files.back().size();
    }
    return folders;
}

// Codes every file at level into sink, fed in pieces as the archive writer reads them.
inline void encode_files(entry_encoder *encoder, const std::vector<std::vector<uint8_t>> &files,
                         int level, byte_sink sink)
{
    const size_t piece = 65536;
    for (const auto &f : files) {
        entry_encoder_start_level(encoder, (uint32_t)f.size(), level, sink);
        for (size_t at = 0; at < f.size(); at += piece)
            entry_encoder_feed(encoder, f.data() + at, std::min(piece, f.size() - at));
        entry_encoder_finish(encoder);
    }
}

#endif
