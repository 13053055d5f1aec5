/* What the writer asks of the system about the files it packs: the kind, size and times
 * of a name, and a file's bytes (read so too by the tool: a message file, the archive it
 * opens). The one place of the platform's calls for them (source_files_posix.cpp); the
 * walk over the folders is the same everywhere. */
#ifndef QM_SOURCE_FILES_H
#define QM_SOURCE_FILES_H

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <system_error>

namespace qm::writer {

enum class source_kind { file, folder };

/* Symbolic links to files are always followed; one to a folder is followed only where
 * the user named it as a source. */
enum class folder_links { followed, refused };

struct source_status {
    source_kind kind = source_kind::file;
    uint64_t size = 0;                     /* of a file */
    std::array<uint64_t, 3> times = {};    /* creation, last access, last write (FILETIME) */
    std::string refusal;                   /* why it cannot be packed; empty when it can */
    bool ok() const { return refusal.empty(); }
};

source_status status_of(const std::filesystem::path &path, folder_links links);

/* A file open for reading, closed when the object ends. */
class input_file {
public:
    input_file() = default;
    input_file(const input_file &) = delete;
    input_file &operator=(const input_file &) = delete;
    ~input_file();

    std::error_code open(const std::filesystem::path &path);

    /* What a read gave: count bytes, fewer than asked for only at the end of the file; or
     * an error. */
    struct read_result {
        size_t count;
        std::error_code error;
    };
    read_result read(std::span<uint8_t> into);

    /* A regular file: not a folder, device or pipe. */
    bool is_regular() const;

    /* A name that opens this same file again, whatever its own name is (any length, with
     * or without a code page 932 form), also after a change of folder. */
    std::string reopening_name() const;

private:
    std::intptr_t handle_ = -1; /* the system's handle of the open file; -1 for none */
};

} // namespace qm::writer

#endif
