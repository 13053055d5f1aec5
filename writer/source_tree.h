/* The entries of an archive, from the sources on disk: every folder's listing sorted
 * bytewise, so that the same tree always gives the same entries, and every name checked
 * and converted before anything is written. */
#ifndef QM_SOURCE_TREE_H
#define QM_SOURCE_TREE_H

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace qm::writer {

struct pack_entry {
    std::filesystem::path path; /* on disk */
    std::string name;           /* stored, code page 932 with backslashes; a folder's ends in "\." */
    bool folder = false;
    uint32_t size = 0;
    std::array<uint64_t, 3> times = {}; /* creation, last access, last write */
};

/* A source folder gives its contents, a source file itself under its own name; sources
 * that give nothing give the folder entry "." (the destination itself), as an archive
 * holds at least one entry. Throws pack_failure naming the file: a name without a stored
 * form, two sources giving one name, a file of 2 GiB or more (refused), a file that
 * cannot be read. */
std::vector<pack_entry> collect_entries(std::span<const std::filesystem::path> sources);

} // namespace qm::writer

#endif
