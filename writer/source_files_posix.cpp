/*
 * Answers the writer's questions about sources through POSIX calls: status_of classifies a name
 * with stat or lstat and converts its times to FILETIME, and input_file wraps a read-only
 * descriptor.
 */
#include "writer/source_files.h"
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include "writer/file_times.h"

namespace qm::writer {

static uint64_t filetime_of(struct timespec t)
{
    return filetime_from_unix((int64_t)t.tv_sec, (uint32_t)t.tv_nsec);
}

static std::string reason_of(int error)
{
    return std::generic_category().message(error);
}

source_status status_of(const std::filesystem::path &path, folder_links links)
{
    source_status status;
    struct stat st;
    // With links followed, stat describes the target; otherwise lstat shows the link itself, and
    // its target is then checked so links to files pass and links to folders are refused.
    if (links == folder_links::followed) {
        if (stat(path.c_str(), &st) != 0)
            status.refusal = reason_of(errno);
    } else if (lstat(path.c_str(), &st) != 0) {
        status.refusal = reason_of(errno);
    } else if (S_ISLNK(st.st_mode)) {
        if (stat(path.c_str(), &st) != 0)
            status.refusal = "a symbolic link to nothing (" + reason_of(errno) + ")";
        else if (S_ISDIR(st.st_mode))
            status.refusal = "a symbolic link to a folder is not followed";
    }
    if (!status.ok())
        return status;
    if (S_ISDIR(st.st_mode)) {
        status.kind = source_kind::folder;
        return status;
    }
    // Devices, pipes and sockets end here.
    if (!S_ISREG(st.st_mode)) {
        status.refusal = "neither a file nor a folder";
        return status;
    }
    status.size = (uint64_t)st.st_size;
    /* Linux keeps no creation time that survives a copy: the write time stands in. */
    status.times = {filetime_of(st.st_mtim), filetime_of(st.st_atim), filetime_of(st.st_mtim)};
    return status;
}

input_file::~input_file()
{
    if (handle_ >= 0)
        close(handle_);
}

std::error_code input_file::open(const std::filesystem::path &path)
{
    /* Reading leaves the access time as it was where the system allows it (the owner). */
    handle_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOATIME);
    // O_NOATIME is refused with EPERM unless the caller owns the file, so the open is tried once
    // more without it.
    if (handle_ < 0 && errno == EPERM)
        handle_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    return handle_ < 0 ? std::error_code(errno, std::generic_category()) : std::error_code();
}

input_file::read_result input_file::read(std::span<uint8_t> into)
{
    size_t count = 0;
    // Reads loop until the span is full: EINTR retries, 0 means end of file, and an error still
    // reports the bytes read before it.
    while (count < into.size()) {
        ssize_t got = ::read(handle_, into.data() + count, into.size() - count);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return {count, std::error_code(errno, std::generic_category())};
        if (got == 0)
            break;
        count += (size_t)got;
    }
    return {count, {}};
}

bool input_file::is_regular() const
{
    struct stat st;
    return fstat(handle_, &st) == 0 && S_ISREG(st.st_mode);
}

std::string input_file::reopening_name() const
{
    // The name refers to this process's descriptor, so it stays valid only while the file is open.
    return "/dev/fd/" + std::to_string(handle_);
}

} // namespace qm::writer
