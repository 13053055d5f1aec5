/* The one way of touching files: records bound to names, opened with a record size,
 * read and written in whole blocks, with one pending status that only failures write
 * and only take_status clears. No operation stops the program or shows anything. */
#ifndef QM_FILE_RECORD_H
#define QM_FILE_RECORD_H

#include <stdint.h>
#include "archive/format.h"
#include "fileio/platform_file.h"

namespace qm::fileio {

enum class file_state : uint8_t {
    unassigned = 0, /* the zero-filled start */
    closed,
    open_read,
    open_write,
    open_read_write
};

/* The component's own failure codes; every other code is the platform's. */
inline constexpr uint32_t status_short_read = 100;
inline constexpr uint32_t status_short_write = 101;
inline constexpr uint32_t status_not_assigned = 102;
inline constexpr uint32_t status_not_open = 103;

struct file_record {
    platform_handle handle;
    file_state state;
    uint32_t record_size;
    char name[archive::path_limit + 1]; /* as assign_file keeps it */
};

/* The component's state, one for the process: the access open_existing uses (0 read,
 * 1 write, 2 or more read and write) and the pending status, which only failures write
 * and only take_status clears. */
struct file_access_state {
    uint8_t open_mode = 2;
    uint32_t io_status = 0;
};
extern file_access_state file_access;

void assign_file(file_record *file, const char *name);
void open_existing(file_record *file, uint32_t record_size);
void create_file(file_record *file, uint32_t record_size);
uint32_t read_block(file_record *file, void *buffer, uint32_t count, uint32_t *out_count);
uint32_t write_block(file_record *file, const void *buffer, uint32_t count, uint32_t *out_count);
void seek_record(file_record *file, uint32_t record);
int32_t file_size(file_record *file);
int at_end(file_record *file);
void close_file(file_record *file);
void erase_file(file_record *file);
void make_folder(const char *path);
void change_folder(const char *path);
uint32_t take_status(void);
platform_handle file_handle(const file_record *file);

} // namespace qm::fileio

#endif
