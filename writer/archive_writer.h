/* The archive writer: files and folders into an archive behind a stub, giving a
 * self-extracting program. Everything is checked and named before the first byte is
 * written, and the output appears under its name only when it is complete. */
#ifndef QM_ARCHIVE_WRITER_H
#define QM_ARCHIVE_WRITER_H

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include "writer/entry_encoder.h"

namespace qm::writer {

struct pack_settings {
    std::filesystem::path stub_path;     /* the stub, exactly archive_offset bytes */
    std::string message;                 /* code page 932; empty for none */
    std::string run_after;               /* code page 932; empty for none */
    std::optional<std::string> password; /* code page 932, 1 to password_limit bytes; none: not protected */
    /* Told of the input bytes packed so far and in all, and of the file at hand (UTF-8). */
    std::function<void(uint64_t done, uint64_t total, const std::string &name)> progress;
    /* The encoder's level, fastest_level to best_level. The level never changes what the
     * reader needs. */
    int level = default_level;
};

enum class pack_status {
    done,
    failed, /* a source or the output cannot be read or written, or has no stored form */
    refused /* a file of 2 GiB or more, or an archive that would reach 2 GiB */
};

struct pack_result {
    pack_status status;
    std::string error; /* the reason in UTF-8, naming the file; empty when done */
};

/* Packs the sources: a folder gives its contents (its folders as folder entries, empty
 * ones too), a file itself under its own name. On failure nothing is left at output. */
pack_result pack_archive(std::span<const std::filesystem::path> sources, const std::filesystem::path &output,
                         const pack_settings &settings);

} // namespace qm::writer

#endif
