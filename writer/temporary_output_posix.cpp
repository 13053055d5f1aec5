/*
 * Writes the archive into a mkstemp file named after the target plus a random suffix; commit
 * closes it, gives it the ordinary new-file mode and renames it onto the target. The temporary
 * name is also kept in the volatile pointer unfinished so a signal handler can unlink it. create
 * sets that pointer, and discard and commit clear it before the string holding the name is
 * cleared. create must succeed before write, write_at, sync or commit, which use its handle.
 */
#include "writer/temporary_output.h"
#include <errno.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm::writer {

/* The temporary file's name while it exists, for a signal handler. */
static const char *volatile unfinished;

static std::error_code last_error()
{
    return std::error_code(errno, std::generic_category());
}

void remove_unfinished_output()
{
    const char *name = unfinished;
    if (name != nullptr)
        unlink(name);
}

temporary_output::~temporary_output()
{
    discard();
}

void temporary_output::discard()
{
    if (handle_ >= 0)
        close(handle_);
    handle_ = -1;
    if (!temporary_.empty()) {
        // The pointer is cleared before the name is unlinked and freed, so a handler never reads a
        // freed string.
        unfinished = nullptr;
        unlink(temporary_.c_str());
        temporary_.clear();
    }
}

std::error_code temporary_output::create(const std::filesystem::path &target)
{
    discard();
    target_ = target;
    std::string name = target.native() + ".XXXXXX";
    handle_ = mkstemp(name.data());
    if (handle_ < 0)
        return last_error();
    temporary_ = name;
    unfinished = temporary_.c_str();
    return {};
}

std::error_code temporary_output::write(std::span<const uint8_t> bytes)
{
    while (!bytes.empty()) {
        ssize_t n = ::write(handle_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        // A write of zero bytes becomes EIO so the loop cannot spin without progress.
        if (n <= 0)
            return n < 0 ? last_error() : std::error_code(EIO, std::generic_category());
        bytes = bytes.subspan((size_t)n);
    }
    return {};
}

std::error_code temporary_output::write_at(uint64_t offset, std::span<const uint8_t> bytes)
{
    while (!bytes.empty()) {
        ssize_t n = pwrite(handle_, bytes.data(), bytes.size(), (off_t)offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? last_error() : std::error_code(EIO, std::generic_category());
        bytes = bytes.subspan((size_t)n);
        offset += (uint64_t)n;
    }
    return {};
}

std::error_code temporary_output::sync()
{
    return fsync(handle_) != 0 ? last_error() : std::error_code();
}

/* The mode an ordinary new file gets: mkstemp makes its file private. */
static mode_t file_mode()
{
    // The umask can only be read by setting it, so it is put back at once.
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

std::error_code temporary_output::commit()
{
    int fd = handle_;
    // The handle is dropped before close so discard never closes it twice; on failure temporary_
    // stays set and the destructor removes the file.
    handle_ = -1;
    if (close(fd) != 0 || chmod(temporary_.c_str(), file_mode()) != 0 ||
        rename(temporary_.c_str(), target_.c_str()) != 0)
        return last_error();
    unfinished = nullptr;
    temporary_.clear();
    return {};
}

} // namespace qm::writer
