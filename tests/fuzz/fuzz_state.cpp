/*
 * Stores a program file of zero bytes up to archive_offset followed by the archive bytes, under
 * fuzz_program_name. Between inputs it sets the process records back and forgets the in-memory
 * files.
 */
#include "tests/fuzz/fuzz_state.h"
#include <stdlib.h>
#include <string.h>
#include "archive/format.h"
#include "tests/fuzz/memory_platform.h"
#include "tests/native/test_host.h"

using namespace qm::archive;

void reset_fuzz_state(void)
{
    reset_process();
    memory_reset();
}

void put_program_file(const uint8_t *archive, size_t size, int fix_size)
{
    size_t total = (size_t)archive_offset + size;
    uint8_t *file = static_cast<uint8_t *>(calloc(total, 1));
    if (file == 0)
        abort();
    if (size)
        memcpy(file + archive_offset, archive, size);
    // Writes total over the archive's first four bytes, low byte first, so size 10 records
    // archive_offset + 10. A size below 4 is skipped because those bytes would lie past the end of
    // the buffer.
    if (fix_size && size >= 4)
        for (int i = 0; i < 4; i++)
            file[archive_offset + i] = (uint8_t)(total >> (8 * i));
    memory_put_file(fuzz_program_name, file, total);
    free(file);
}
