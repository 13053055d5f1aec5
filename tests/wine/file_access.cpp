/* What the Win32 file backend must do, checked on the platform itself: the pending
 * status rule, short reads, the states, long names and the sharing of created files.
 * Run as "file_access.exe FOLDER" with an empty work folder; exit code 0 when every
 * check holds, otherwise 1, with one line per failed check. */
#include <windows.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include <source_location>
#include <string>
#include "fileio/file_record.h"

using namespace qm::fileio;
using location = std::source_location;

// Counts every failed check, so main can print the total and choose the exit code from it.
static int failures;
static const char *folder;

/* A failed check: its line, then what the platform must do and what it did instead. */
static void report(const location &where, const char *format, ...)
{
    failures++;
    // The file and line come from the check's own call site, passed down through ok, ok_equal and
    // ok_status, so each failure points at the check that made it.
    printf("%s:%u: ", where.file_name(), (unsigned)where.line());
    va_list args;
    va_start(args, format);
    vprintf(format, args);
    va_end(args);
    printf("\n");
}

// The default location::current() is evaluated where ok is called, not here.
static void ok(bool holds, const char *must, location where = location::current())
{
    if (!holds)
        report(where, "%s", must);
}

static void ok_equal(long long got, long long expected, const char *must, location where = location::current())
{
    if (got != expected)
        report(where, "%s: got %lld, not %lld", must, got, expected);
}

/* The pending status, taken now, is the one expected. */
static void ok_status(uint32_t expected, const char *must, location where = location::current())
{
    // Each call takes the status and so uses it up; two calls in a row, as in test_status_rule,
    // check both the value and that taking it cleared it.
    ok_equal(take_status(), expected, must, where);
}

static std::string path_of(const char *name)
{
    return std::string(folder) + "\\" + name;
}

static void write_bytes(const char *name, const char *bytes, DWORD length)
{
    // CREATE_ALWAYS empties a file that already exists, so each test starts from exactly the bytes
    // given.
    HANDLE h = CreateFileA(path_of(name).c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    DWORD done = 0;
    // The && stops at a failed CreateFileA before WriteFile is reached.
    ok(h != INVALID_HANDLE_VALUE && WriteFile(h, bytes, length, &done, NULL) && done == length,
       (std::string("the work folder must take the file ") + name).c_str());
    CloseHandle(h);
}

static long long size_on_disk(const char *name)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path_of(name).c_str(), GetFileExInfoStandard, &data))
        return -1;
    // Only the low part is read, which is the whole size for the few-byte files written here. The
    // -1 above can never be a real size.
    return data.nFileSizeLow;
}

static void test_status_rule(void)
{
    file_record never = {};
    // Takes whatever status earlier code left behind, so the rule is checked from 0.
    take_status();
    ok_status(0, "a second take_status must give 0");

    // Closing a record that was never opened fails with 103. The successful assign_file that
    // follows must leave that failure pending.
    close_file(&never);
    assign_file(&never, path_of("absent").c_str());
    ok_status(status_not_open, "a success after a failure must not clear the status");
    ok_status(0, "take_status must clear the status");

    file_record unassigned = {};
    // Close fails with status_not_open, then erase fails with status_not_assigned. Only the later
    // failure may remain.
    close_file(&unassigned);
    erase_file(&unassigned);
    ok_status(status_not_assigned, "a later failure must replace an earlier one");

    // Mode 0 opens for reading. Every test puts open_mode back to 2 before it returns, so the next
    // test starts from the same mode.
    file_access.open_mode = 0;
    open_existing(&never, 1);
    ok(never.state == file_state::closed, "a failed open must leave the record closed");
    // The platform's own error code is expected, passed on unchanged.
    ok_status(ERROR_FILE_NOT_FOUND, "a missing file must report the platform's error");
    file_access.open_mode = 2;
}

static void test_short_reads(void)
{
    write_bytes("three", "abc", 3);
    file_record f = {};
    assign_file(&f, path_of("three").c_str());
    file_access.open_mode = 0;
    open_existing(&f, 1);
    ok_status(0, "open_mode 0 must open an existing file");
    ok(f.state == file_state::open_read, "open_mode 0 must open for reading");

    // The 'z' bytes show which bytes a read did not touch. Reading 4 bytes from "abc" must leave
    // "abcz".
    char buffer[8] = "zzzzzzz";
    uint32_t got = 99;
    ok_equal(read_block(&f, buffer, 4, &got), 3, "a short read with a count gives what was read");
    ok_equal(got, 3, "a short read with a count counts what was read");
    ok_status(0, "a short read with a count is not a failure");
    ok(memcmp(buffer, "abcz", 4) == 0, "bytes read stay in the buffer");
    ok(at_end(&f), "after the last byte the record is at its end");

    got = 99;
    ok_equal(read_block(&f, buffer, 1, &got), 0, "a read at the end with a count gives 0");
    ok_equal(got, 0, "a read at the end with a count counts 0");
    ok_status(0, "a read at the end with a count is not a failure");
    // Without a count, running short is a failure, yet with a count the same read is not.
    ok_equal(read_block(&f, buffer, 1, NULL), 0, "a read at the end without a count gives 0");
    ok_status(status_short_read, "a read at the end without a count is a short read");

    // From offset 1 only "bc" remains, 2 of the 4 bytes asked for. The call gives 0, but both
    // bytes still land in the buffer.
    seek_record(&f, 1);
    memcpy(buffer, "zzzz", 4);
    ok_equal(read_block(&f, buffer, 4, NULL), 0, "a short read without a count gives 0");
    ok_status(status_short_read, "a short read without a count is 100");
    ok(memcmp(buffer, "bcz", 3) == 0, "bytes of a short read stay in the buffer");

    // The record was opened with open_mode 0, so it is read-only.
    ok_equal(write_block(&f, "x", 1, NULL), 0, "a read-only record must not be written");
    ok_status(status_not_open, "writing a read-only record is 103");
    ok_equal(file_size(&f), 3, "file_size counts bytes");
    close_file(&f);
    ok_status(0, "closing an open record succeeds");
    ok_equal(size_on_disk("three"), 3, "a refused write must change nothing");
    file_access.open_mode = 2;
}

static void test_states(void)
{
    file_record f = {};
    // A zeroed record is neither assigned nor open. Close reports 103, and erase and open report
    // 102, as the next checks require.
    close_file(&f);
    ok_status(status_not_open, "closing a record never assigned is 103");
    erase_file(&f);
    ok_status(status_not_assigned, "erasing a record never assigned is 102");
    open_existing(&f, 1);
    ok_status(status_not_assigned, "opening a record never assigned is 102");

    write_bytes("twice", "12345", 5);
    assign_file(&f, path_of("twice").c_str());
    // Assigned but not yet opened, so there is no size to give.
    ok_equal(file_size(&f), -1, "file_size of a closed record is -1");
    ok_status(status_not_open, "file_size of a closed record is 103");
    seek_record(&f, 0);
    ok_status(status_not_open, "seek_record on a closed record is 103");

    file_access.open_mode = 7;
    open_existing(&f, 1);
    ok_status(0, "open_mode 7 opens an existing file");
    ok(f.state == file_state::open_read_write, "open_mode 7 opens for reading and writing");
    // Offset 5 is the end of "12345". Writing "678" there makes 8 bytes, all of which are read
    // back from 0.
    seek_record(&f, 5);
    ok_equal(write_block(&f, "678", 3, NULL), 3, "open_mode 7 allows writing");
    ok_status(0, "writing a record open for reading and writing succeeds");
    char buffer[8] = {0};
    seek_record(&f, 0);
    ok_equal(read_block(&f, buffer, 8, NULL), 8, "open_mode 7 allows reading");
    ok(memcmp(buffer, "12345678", 8) == 0, "what was written is read back");
    close_file(&f);
    ok_status(0, "the first close succeeds");
    close_file(&f);
    ok_status(status_not_open, "closing twice is 103");
    // Erasing needs only an assigned record, not an open one.
    erase_file(&f);
    ok_status(0, "erasing a closed record succeeds");
    ok(GetFileAttributesA(path_of("twice").c_str()) == INVALID_FILE_ATTRIBUTES,
       "erasing a closed record deletes its file");
    file_access.open_mode = 2;
}

static void test_long_name(void)
{
    // The folder and a backslash, padded with 'a' to 259 bytes, then with 41 'b' bytes to 300. A
    // correct cut drops exactly the 'b' bytes.
    std::string name = path_of("");
    name.resize(259, 'a');
    name.resize(300, 'b');
    file_record f = {};
    assign_file(&f, name.c_str());
    ok_equal(strlen(f.name), 259, "a 300-byte name is cut to 259 bytes");
    create_file(&f, 1);
    ok_status(0, "a file can be created under the cut name");
    close_file(&f);
    // 259 characters plus the NUL fill MAX_PATH, the longest plain path the ANSI calls take.
    name.resize(259);
    ok(GetFileAttributesA(name.c_str()) != INVALID_FILE_ATTRIBUTES, "the file exists under the first 259 bytes");
    DeleteFileA(name.c_str());
}

static void test_created_file_sharing(void)
{
    // Twelve old bytes, so a size of 0 after create_file proves that it emptied the file.
    write_bytes("shared", "old contents", 12);
    file_record f = {};
    std::string path = path_of("shared");
    assign_file(&f, path.c_str());
    create_file(&f, 1);
    ok_status(0, "create_file makes a file over an existing one");
    ok(f.state == file_state::open_read_write, "create_file opens for reading and writing");
    ok_equal(file_size(&f), 0, "create_file leaves an existing file empty");
    ok_equal(write_block(&f, "new", 3, NULL), 3, "a created file can be written");
    ok_status(0, "writing a created file succeeds");

    // The reader shares both reading and writing, so only the created file's own sharing decides
    // the result.
    HANDLE reader = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                                OPEN_EXISTING, 0, NULL);
    ok(reader != INVALID_HANDLE_VALUE, "others may read a file being created");
    CloseHandle(reader);
    HANDLE writer = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                                OPEN_EXISTING, 0, NULL);
    // The error is taken at once, before CloseHandle or another call can replace it.
    DWORD error = GetLastError();
    ok(writer == INVALID_HANDLE_VALUE, "others must not write a file being created");
    if (writer != INVALID_HANDLE_VALUE)
        CloseHandle(writer);
    else
        ok_equal(error, ERROR_SHARING_VIOLATION, "others are refused writing by a sharing violation");
    // The delete must fail while f still holds the file; otherwise the size check below would find
    // no file.
    ok(!DeleteFileA(path.c_str()), "others must not delete a file being created");

    close_file(&f);
    ok_status(0, "closing the created file succeeds");
    // Exactly the 3 bytes of "new", none of the old contents.
    ok_equal(size_on_disk("shared"), 3, "the created file holds what was written");
}

int main(int argc, char **argv)
{
    // Exit code 2 keeps a usage error apart from 0 (all checks held) and 1 (some failed).
    if (argc != 2) {
        printf("usage: file_access FOLDER\n");
        return 2;
    }
    folder = argv[1];
    // The tests run in this order. Each one relies on open_mode being 2 at its start and on an
    // empty folder, where "absent" does not exist.
    test_status_rule();
    test_short_reads();
    test_states();
    test_long_name();
    test_created_file_sharing();
    printf("%d failed checks\n", failures);
    // Gives 1 when any check failed, 0 otherwise.
    return failures != 0;
}
