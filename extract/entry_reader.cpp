#include "extract/entry_reader.h"
#include "archive/input_stream.h"
#include "extract/run_extraction.h"
#include "startup/stops.h"

namespace qm::extract {

using namespace startup;
using namespace archive;

void forget_entry_name(void)
{
    extraction.entry_name[0] = '\0';
}

void read_entry_name(void)
{
    /* The name before is still in the buffer: a shared prefix keeps its first c + 2
     * bytes (all of it when it is shorter) and the tail follows. */
    char *entry_name = extraction.entry_name;
    uint32_t length = 0;
    uint8_t byte = read_byte();
    if (byte == shared_prefix_mark) {
        uint32_t shared = (uint32_t)read_byte() + shared_prefix_least;
        while (length < shared && entry_name[length] != '\0')
            length++;
        byte = read_byte();
    }
    while (byte != 0) {
        if (length == path_limit)
            report_damaged_archive();
        entry_name[length++] = (char)byte;
        byte = read_byte();
    }
    entry_name[length] = '\0';
    if (!entry_name_safe(entry_name))
        report_damaged_archive();
}

void read_entry_fields(entry_fields *fields)
{
    for (int i = 0; i < 3; i++)
        fields->times[i] = read_u64();
    fields->size = (int32_t)read_u32();
    /* Sizes are 0 to 2147483647; a negative one would decode nothing and take the coded
     * data that follows for the next entry's name. */
    if (fields->size < 0)
        report_damaged_archive();
}

} // namespace qm::extract
