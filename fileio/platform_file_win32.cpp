/* The file platform over Win32's ANSI entry points. */
#include <windows.h>
#include "fileio/platform_file.h"

namespace qm::fileio {

static uint32_t last_error(void)
{
    DWORD error = GetLastError();
    // A failing call that leaves the last error at 0 still gets a non-zero code,
    // ERROR_GEN_FAILURE, so 0 always means success.
    return error != 0 ? (uint32_t)error : (uint32_t)ERROR_GEN_FAILURE;
}

uint32_t platform_open(const char *name, unsigned access, int create_always, platform_handle *handle)
{
    DWORD desired = 0;
    if (access & access_read)
        desired |= GENERIC_READ;
    if (access & access_write)
        desired |= GENERIC_WRITE;
    // FILE_SHARE_READ lets others read the file while it is open here, but not write or delete it;
    // OPEN_EXISTING fails when the file is missing, and CREATE_ALWAYS creates the file or empties
    // it.
    HANDLE h = CreateFileA(name, desired, FILE_SHARE_READ, NULL,
                           create_always ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (h == INVALID_HANDLE_VALUE)
        return last_error();
    *handle = (platform_handle)h;
    return 0;
}

uint32_t platform_read(platform_handle handle, void *buffer, uint32_t bytes, uint32_t *done)
{
    DWORD got = 0;
    // There is one ReadFile call and no retry loop; at the end of the file it succeeds with fewer
    // bytes, or 0, and done reports that count.
    if (!ReadFile((HANDLE)handle, buffer, bytes, &got, NULL))
        return last_error();
    *done = got;
    return 0;
}

uint32_t platform_write(platform_handle handle, const void *buffer, uint32_t bytes, uint32_t *done)
{
    DWORD put = 0;
    // There is one WriteFile call; done can be below bytes, and the caller above compares it with
    // the records asked for.
    if (!WriteFile((HANDLE)handle, buffer, bytes, &put, NULL))
        return last_error();
    *done = put;
    return 0;
}

uint32_t platform_seek(platform_handle handle, uint32_t position)
{
    // No high part is passed, so positions are 32-bit; INVALID_SET_FILE_POINTER marks the failure.
    if (SetFilePointer((HANDLE)handle, (LONG)position, NULL, FILE_BEGIN) == INVALID_SET_FILE_POINTER)
        return last_error();
    return 0;
}

uint32_t platform_position(platform_handle handle, uint32_t *position)
{
    // Moving 0 from FILE_CURRENT reports the current position without changing it.
    DWORD at = SetFilePointer((HANDLE)handle, 0, NULL, FILE_CURRENT);
    if (at == INVALID_SET_FILE_POINTER)
        return last_error();
    *position = at;
    return 0;
}

uint32_t platform_size(platform_handle handle, uint32_t *size)
{
    // Only the low 32 bits are asked for; INVALID_FILE_SIZE marks the failure.
    DWORD low = GetFileSize((HANDLE)handle, NULL);
    if (low == INVALID_FILE_SIZE)
        return last_error();
    *size = low;
    return 0;
}

uint32_t platform_close(platform_handle handle)
{
    return CloseHandle((HANDLE)handle) ? 0 : last_error();
}

uint32_t platform_delete(const char *name)
{
    return DeleteFileA(name) ? 0 : last_error();
}

uint32_t platform_make_folder(const char *path)
{
    return CreateDirectoryA(path, NULL) ? 0 : last_error();
}

uint32_t platform_change_folder(const char *path)
{
    return SetCurrentDirectoryA(path) ? 0 : last_error();
}

uint32_t platform_set_times(platform_handle handle, const uint64_t times[3])
{
    FILETIME t[3];
    for (int i = 0; i < 3; i++) {
        // Each 64-bit value is split into the two 32-bit halves that FILETIME holds.
        t[i].dwLowDateTime = (DWORD)times[i];
        t[i].dwHighDateTime = (DWORD)(times[i] >> 32);
    }
    return SetFileTime((HANDLE)handle, &t[0], &t[1], &t[2]) ? 0 : last_error();
}

int platform_probe(const char *name, uint32_t *attributes)
{
    WIN32_FIND_DATAA found;
    // Only the first match is used; its search handle is closed at once, and only its attributes
    // are kept.
    HANDLE search = FindFirstFileA(name, &found);
    if (search == INVALID_HANDLE_VALUE)
        return 0;
    FindClose(search);
    *attributes = found.dwFileAttributes;
    return 1;
}

const char *platform_char_next(const char *p)
{
    return CharNextA(p);
}

} // namespace qm::fileio
