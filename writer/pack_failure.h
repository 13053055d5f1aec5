/* How the parts of pack_archive give up: they throw a pack_failure, which pack_archive
 * turns into its result, and the temporary output goes with the unwinding. */
#ifndef QM_PACK_FAILURE_H
#define QM_PACK_FAILURE_H

#include <filesystem>
#include <string>
#include "writer/archive_writer.h"

namespace qm::writer {

struct pack_failure {
    pack_status status;
    std::string reason;
};

[[noreturn]] inline void fail(std::string reason, pack_status status = pack_status::failed)
{
    throw pack_failure{status, std::move(reason)};
}

/* A path as messages show it: UTF-8. */
inline std::string shown_path(const std::filesystem::path &path)
{
    std::u8string utf8 = path.u8string();
    return std::string(utf8.begin(), utf8.end());
}

} // namespace qm::writer

#endif
