/* File records and the pending-status rule, over whichever platform backend is linked. */
#include "fileio/file_record.h"

namespace qm::fileio {

using archive::path_limit;

// The process-wide state starts with open_mode 2 (read and write) and no pending status; constinit
// makes that initialization static, done before any dynamic initialization.
constinit file_access_state file_access{};

/* Only failures write the status; a later failure replaces an earlier one. */
static void fail(uint32_t code)
{
    // Callers pass platform results here unfiltered; zero is success and leaves any earlier
    // pending failure as it was.
    if (code != 0)
        file_access.io_status = code;
}

static int is_open(const file_record *file)
{
    return file->state == file_state::open_read || file->state == file_state::open_write ||
           file->state == file_state::open_read_write;
}

void assign_file(file_record *file, const char *name)
{
    uint32_t i = 0;
    // At most path_limit bytes are copied, so a longer name is cut there; name has path_limit + 1
    // bytes, which leaves room for the NUL at index i.
    while (i < path_limit && name[i] != '\0') {
        file->name[i] = name[i];
        i++;
    }
    file->name[i] = '\0';
    // The record becomes closed with handle 0 whatever state it was in; close_file is not called
    // here.
    file->state = file_state::closed;
    file->handle = 0;
}

static void open_record(file_record *file, uint32_t record_size, unsigned access, int create_always,
                        file_state open_state)
{
    // A record never assigned has no name to open; the failure becomes pending and the record
    // stays unassigned.
    if (file->state == file_state::unassigned) {
        fail(status_not_assigned);
        return;
    }
    // Reopening an open record closes its old handle first; a failing close becomes pending, but
    // the open still goes ahead.
    if (is_open(file))
        close_file(file);
    file->record_size = record_size;
    uint32_t error = platform_open(file->name, access, create_always, &file->handle);
    if (error != 0) {
        // On failure the record is left closed, so later block operations fail with
        // status_not_open and never use the old handle.
        file->state = file_state::closed;
        fail(error);
        return;
    }
    file->state = open_state;
}

void open_existing(file_record *file, uint32_t record_size)
{
    // open_mode picks the access: 0 read only, 1 write only, any other value read and write; with
    // create_always 0 a missing file is not created and an existing one is not truncated.
    if (file_access.open_mode == 0)
        open_record(file, record_size, access_read, 0, file_state::open_read);
    else if (file_access.open_mode == 1)
        open_record(file, record_size, access_write, 0, file_state::open_write);
    else
        open_record(file, record_size, access_read | access_write, 0, file_state::open_read_write);
}

void create_file(file_record *file, uint32_t record_size)
{
    // Whatever open_mode says, the file is opened for read and write with create_always 1, so an
    // existing file of that name is emptied.
    open_record(file, record_size, access_read | access_write, 1, file_state::open_read_write);
}

/* The records a transfer moved, as both block operations report them: with an out-count
 * a short transfer is no failure; without one it writes short_status and gives 0. */
static uint32_t transferred(const file_record *file, uint32_t error, uint32_t bytes, uint32_t count,
                            uint32_t *out_count, uint32_t short_status)
{
    if (error != 0) {
        fail(error);
        return 0;
    }
    // Bytes become whole records, and a trailing partial record is dropped: with record_size 4, 10
    // bytes give 2 records.
    uint32_t records = bytes / file->record_size;
    // With an out-count the caller gets the count, and a short transfer, such as a read at the end
    // of the file, leaves the status alone.
    if (out_count != 0) {
        *out_count = records;
        return records;
    }
    // Without an out-count, 2 records moved of 3 asked makes short_status pending and returns 0,
    // so a partial transfer reads as none.
    if (records != count) {
        fail(short_status);
        return 0;
    }
    return records;
}

uint32_t read_block(file_record *file, void *buffer, uint32_t count, uint32_t *out_count)
{
    if (!is_open(file)) {
        fail(status_not_open);
        return 0;
    }
    uint32_t bytes = 0;
    // The platform is asked for count * record_size bytes; a count of 0 moves nothing, returns 0
    // and records no failure.
    uint32_t error = platform_read(file->handle, buffer, count * file->record_size, &bytes);
    return transferred(file, error, bytes, count, out_count, status_short_read);
}

uint32_t write_block(file_record *file, const void *buffer, uint32_t count, uint32_t *out_count)
{
    // Writing needs write access, so a record opened read only fails here just as a closed one
    // does, with status_not_open.
    if (file->state != file_state::open_write && file->state != file_state::open_read_write) {
        fail(status_not_open);
        return 0;
    }
    uint32_t bytes = 0;
    uint32_t error = platform_write(file->handle, buffer, count * file->record_size, &bytes);
    return transferred(file, error, bytes, count, out_count, status_short_write);
}

void seek_record(file_record *file, uint32_t record)
{
    if (!is_open(file)) {
        fail(status_not_open);
        return;
    }
    // The position is given in records and turned into bytes: record 3 with a record size of 128
    // is byte 384.
    fail(platform_seek(file->handle, record * file->record_size));
}

int32_t file_size(file_record *file)
{
    if (!is_open(file)) {
        fail(status_not_open);
        return -1;
    }
    uint32_t size = 0;
    uint32_t error = platform_size(file->handle, &size);
    if (error != 0) {
        fail(error);
        return -1;
    }
    // The size counts whole records, leaving out a trailing partial one; -1 means failure, with
    // the status pending.
    return (int32_t)(size / file->record_size);
}

int at_end(file_record *file)
{
    if (!is_open(file)) {
        fail(status_not_open);
        // A record that is not open, or whose size or position cannot be read, reports the end
        // (1), so a loop reading until the end stops.
        return 1;
    }
    uint32_t size = 0, position = 0;
    uint32_t error = platform_size(file->handle, &size);
    if (error == 0)
        error = platform_position(file->handle, &position);
    if (error != 0) {
        fail(error);
        return 1;
    }
    // A seek can leave the position past the size; that also counts as the end.
    return position >= size;
}

void close_file(file_record *file)
{
    if (!is_open(file)) {
        fail(status_not_open);
        return;
    }
    // The state becomes closed before the platform call, so a failing close still leaves the
    // record closed.
    file->state = file_state::closed;
    fail(platform_close(file->handle));
}

void erase_file(file_record *file)
{
    if (file->state == file_state::unassigned) {
        fail(status_not_assigned);
        return;
    }
    // Deleting goes by name and checks only that the record is assigned, so it is tried on a
    // closed and an open record alike.
    fail(platform_delete(file->name));
}

void make_folder(const char *path)
{
    fail(platform_make_folder(path));
}

void change_folder(const char *path)
{
    fail(platform_change_folder(path));
}

// Returns the latest failure since the previous take, or 0 if there was none, and resets it, so
// each failure is reported once.
uint32_t take_status(void)
{
    uint32_t status = file_access.io_status;
    file_access.io_status = 0;
    return status;
}

// The platform handle; it means something only while the record is open.
platform_handle file_handle(const file_record *file)
{
    return file->handle;
}

} // namespace qm::fileio
