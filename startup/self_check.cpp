/*
 * Opens the program's own file and decides whether an archive follows the stub: a file exactly
 * archive_offset bytes long has none, and extraction is disabled. Otherwise the four bytes at
 * archive_offset give the recorded size, which must equal the real size before the header strings
 * and password fields are read into the main window. Each file step is followed by read_or_stop,
 * so a read failure ends the process.
 */
#include "startup/self_check.h"
#include "archive/header.h"
#include "archive/input_stream.h"
#include "startup/host.h"
#include "startup/stops.h"
#include "startup/user_texts.h"

namespace qm::startup {

using namespace fileio;
using namespace archive;

// Exits with code 0, not the 1 of fatal_stop, after closing only the archive file, with a box that
// has no owner window.
[[noreturn]] static void refuse_size(const char *text)
{
    host_message_box(box_owner::none, text, box_style::error_ok);
    close_file(&stream.archive_file);
    release_bitmaps();
    host_end_process(0);
}

/* The real size of the file. A failed query is a failure to read the file, never taken
 * for a size that differs from the recorded one. */
static int32_t real_size(void)
{
    int32_t size = file_size(&stream.archive_file);
    read_or_stop();
    return size;
}

enum check_result self_check(const char *own_path)
{
    file_record &archive_file = stream.archive_file;
    header_values &header = archive_header;
    assign_file(&archive_file, own_path);
    file_access.open_mode = 0;
    open_existing(&archive_file, 1);
    read_or_stop();

    if (real_size() == archive_offset) {
        host_disable_extract();
        return no_archive;
    }

    seek_record(&archive_file, (uint32_t)archive_offset);
    read_or_stop();
    uint8_t size_bytes[4];
    read_block(&archive_file, size_bytes, 4, 0);
    read_or_stop();
    // The recorded size is little-endian: bytes 10 27 00 00 give 0x2710, that is 10000.
    header.expected_size = (int32_t)((uint32_t)size_bytes[0] | (uint32_t)size_bytes[1] << 8 |
                                     (uint32_t)size_bytes[2] << 16 | (uint32_t)size_bytes[3] << 24);

    if (real_size() < header.expected_size)
        refuse_size(smaller_file_text);
    if (real_size() > header.expected_size)
        refuse_size(larger_file_text);

    read_header_string(header.message_text);
    host_set_message_text(header.message_text);
    read_header_string(header.run_after);
    read_password_fields();
    if (!header.password_flag)
        host_hide_password_row();
    return archive_ready;
}

} // namespace qm::startup
