/* The file platform over POSIX. Names arrive as code page 932 bytes with backslashes and
 * are opened as UTF-8 names with slashes; a name that has no UTF-8 form fails with EILSEQ. */
#include <errno.h>
#include <fcntl.h>
#include <iconv.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

#include "fileio/platform_file.h"
#include "fileio/native_name.h"
#include "fileio/platform_faults.h"
#include "fileio/code_page_932.h"

namespace qm::fileio {

// Zero-initialized: operation count 0, no failure scheduled and no observer.
constinit platform_fault_switch platform_faults{};

int platform_fault(enum platform_operation kind, platform_handle handle, const char *name)
{
    // The observer sees every operation, the one that will fail included, before the count moves.
    if (platform_faults.observe)
        platform_faults.observe(kind, handle, name);
    // The count goes up first, so with fail_at 3 the third operation fails; fail_at 0 never
    // matches, since the count is at least 1 here.
    return ++platform_faults.operations == platform_faults.fail_at;
}

static uint32_t error_code(void)
{
    // A failing call can leave errno at 0; EIO is returned instead, so a failure is never reported
    // as the success value 0.
    return errno != 0 ? (uint32_t)errno : (uint32_t)EIO;
}

int native_name(const char *name, std::span<char> out)
{
    // The converter is opened on first use and kept for the process; if opening fails it stays -1,
    // and every later call tries again and gives EINVAL.
    static iconv_t to_utf8 = (iconv_t)-1;
    if (to_utf8 == (iconv_t)-1) {
        to_utf8 = iconv_open("UTF-8", "CP932");
        if (to_utf8 == (iconv_t)-1)
            return EINVAL;
    }
    // Resets the shift state that an earlier conversion may have left, including one that stopped
    // partway.
    iconv(to_utf8, NULL, NULL, NULL, NULL);
    char *in = (char *)name;
    size_t in_left = strlen(name);
    char *at = out.data();
    // One byte of out is held back for the NUL written after the conversion.
    size_t out_left = out.size() - 1;
    if (iconv(to_utf8, &in, &in_left, &at, &out_left) == (size_t)-1)
        return errno == E2BIG ? ENAMETOOLONG : EILSEQ;
    *at = '\0';
    /* In UTF-8 the byte 0x5C is only ever a backslash, never part of another character. */
    for (char *p = out.data(); *p != '\0'; p++)
        if (*p == '\\')
            *p = '/';
    return 0;
}

// The UTF-8 form can be longer than the name given, since one code page 932 character of one or
// two bytes can take three bytes in UTF-8.
constexpr size_t native_limit = 4096;

uint32_t platform_open(const char *name, unsigned access, int create_always, platform_handle *handle)
{
    // The fault check comes before anything else, so an injected failure touches nothing on disk;
    // a create and a plain open count as different kinds.
    if (platform_fault(create_always ? operation_create : operation_open, 0, name))
        return EIO;
    char path[native_limit];
    int error = native_name(name, path);
    if (error != 0)
        return (uint32_t)error;
    // Read alone gives O_RDONLY, write alone O_WRONLY, both O_RDWR; no access bits at all also
    // give O_RDONLY.
    int flags = (access & access_write) ? ((access & access_read) ? O_RDWR : O_WRONLY) : O_RDONLY;
    // O_CREAT with O_TRUNC matches CREATE_ALWAYS: the file is created if it is missing and emptied
    // if it exists.
    if (create_always)
        flags |= O_CREAT | O_TRUNC;
    // O_CLOEXEC keeps the descriptor from passing to programs started with exec; 0666 is reduced
    // by the umask.
    int fd = open(path, flags | O_CLOEXEC, 0666);
    if (fd < 0)
        return error_code();
    struct stat st;
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        /* Win32 refuses to open a folder as a file. */
        close(fd);
        return EISDIR;
    }
    *handle = (platform_handle)fd + 1;
    return 0;
}

static int fd_of(platform_handle handle)
{
    // A handle is the descriptor plus one, so descriptor 0 becomes handle 1 and a handle of 0
    // never stands for an open file; this undoes the shift.
    return (int)(handle - 1);
}

uint32_t platform_read(platform_handle handle, void *buffer, uint32_t bytes, uint32_t *done)
{
    if (platform_fault(operation_read, handle, 0))
        return EIO;
    uint32_t total = 0;
    // The loop runs until every byte asked for is read or the file ends; a short total at the end
    // is no error here, and done reports it.
    while (total < bytes) {
        ssize_t got = read(fd_of(handle), (char *)buffer + total, bytes - total);
        if (got < 0) {
            // A read interrupted by a signal is tried again, not reported.
            if (errno == EINTR)
                continue;
            return error_code();
        }
        // A read of 0 bytes is the end of the file; the loop stops with the bytes read so far.
        if (got == 0)
            break;
        total += (uint32_t)got;
    }
    *done = total;
    return 0;
}

uint32_t platform_write(platform_handle handle, const void *buffer, uint32_t bytes, uint32_t *done)
{
    if (platform_fault(operation_write, handle, 0))
        return EIO;
    uint32_t total = 0;
    // write may take fewer bytes than asked, so the loop continues until every byte is written or
    // a call fails; on success done equals bytes.
    while (total < bytes) {
        ssize_t put = write(fd_of(handle), (const char *)buffer + total, bytes - total);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            return error_code();
        }
        total += (uint32_t)put;
    }
    *done = total;
    return 0;
}

uint32_t platform_seek(platform_handle handle, uint32_t position)
{
    if (platform_fault(operation_seek, handle, 0))
        return EIO;
    // The position counts from the start of the file; a negative result is the failure.
    return lseek(fd_of(handle), (off_t)position, SEEK_SET) < 0 ? error_code() : 0;
}

uint32_t platform_position(platform_handle handle, uint32_t *position)
{
    if (platform_fault(operation_position, handle, 0))
        return EIO;
    // Moving 0 bytes from the current place reports the offset without changing it.
    off_t at = lseek(fd_of(handle), 0, SEEK_CUR);
    if (at < 0)
        return error_code();
    *position = (uint32_t)at;
    return 0;
}

uint32_t platform_size(platform_handle handle, uint32_t *size)
{
    if (platform_fault(operation_size, handle, 0))
        return EIO;
    struct stat st;
    if (fstat(fd_of(handle), &st) != 0)
        return error_code();
    *size = (uint32_t)st.st_size; /* the low 32 bits, as Win32 gives them without the high part */
    return 0;
}

uint32_t platform_close(platform_handle handle)
{
    if (platform_fault(operation_close, handle, 0)) {
        close(fd_of(handle)); /* the handle is gone either way, as with CloseHandle */
        return EIO;
    }
    return close(fd_of(handle)) != 0 ? error_code() : 0;
}

uint32_t platform_delete(const char *name)
{
    if (platform_fault(operation_delete, 0, name))
        return EIO;
    char path[native_limit];
    int error = native_name(name, path);
    if (error != 0)
        return (uint32_t)error;
    return unlink(path) != 0 ? error_code() : 0;
}

uint32_t platform_make_folder(const char *path)
{
    if (platform_fault(operation_make_folder, 0, path))
        return EIO;
    char native[native_limit];
    int error = native_name(path, native);
    if (error != 0)
        return (uint32_t)error;
    // 0777 is reduced by the umask.
    return mkdir(native, 0777) != 0 ? error_code() : 0;
}

uint32_t platform_change_folder(const char *path)
{
    if (platform_fault(operation_change_folder, 0, path))
        return EIO;
    char native[native_limit];
    int error = native_name(path, native);
    if (error != 0)
        return (uint32_t)error;
    // Changes the process's current folder, from which every later relative name starts.
    return chdir(native) != 0 ? error_code() : 0;
}

/* FILETIME counts 100 ns from 1601; the Unix epoch is 11644473600 s later. A zero
 * FILETIME leaves that time unchanged, as SetFileTime does. Creation times have no
 * place on POSIX file systems and are passed over. */
static struct timespec unix_time(uint64_t filetime)
{
    struct timespec t;
    if (filetime == 0) {
        // UTIME_OMIT in tv_nsec makes futimens leave that time as it is; tv_sec is then ignored.
        t.tv_sec = 0;
        t.tv_nsec = UTIME_OMIT;
        return t;
    }
    const uint64_t ticks = 10000000u;
    const int64_t epoch_gap = 11644473600;
    // Whole seconds since 1601 minus the gap: the FILETIME 116444736000000000 gives 11644473600 -
    // 11644473600 = 0, the Unix epoch.
    t.tv_sec = (time_t)((int64_t)(filetime / ticks) - epoch_gap);
    // The remainder is in 100 ns ticks: 5 ticks give 500 ns.
    t.tv_nsec = (long)(filetime % ticks) * 100;
    return t;
}

uint32_t platform_set_times(platform_handle handle, const uint64_t times[3])
{
    if (platform_fault(operation_set_times, handle, 0))
        return EIO;
    // futimens takes the access time, then the modification time; times[0], the creation time, is
    // not used.
    struct timespec t[2] = {unix_time(times[1]), unix_time(times[2])};
    return futimens(fd_of(handle), t) != 0 ? error_code() : 0;
}

int platform_probe(const char *name, uint32_t *attributes)
{
    // An injected failure here returns 0, not EIO, because a probe reports only found or not
    // found.
    if (platform_fault(operation_probe, 0, name))
        return 0;
    char path[native_limit];
    struct stat st;
    // An empty name, or one without a UTF-8 form, is never found; lstat does not follow a final
    // symbolic link, so a link to a folder reports as no folder.
    if (native_name(name, path) != 0 || path[0] == '\0' || lstat(path, &st) != 0)
        return 0;
    *attributes = S_ISDIR(st.st_mode) ? attribute_folder : 0;
    return 1;
}

const char *platform_char_next(const char *p)
{
    return cp932_char_next(p);
}

} // namespace qm::fileio
