/*
 * Owns the decoder's output window. The decoder appends bytes at write_position. move_window
 * writes the oldest output_write_size bytes and slides the rest down, which keeps them as history
 * for back-references. flush_output writes whatever remains at the end of an entry. window_base is
 * the absolute position of bytes[0], so positions grow across moves.
 */
#include "extract/output_writer.h"
#include <string.h>
#include "extract/run_extraction.h"
#include "startup/stops.h"

namespace qm::extract {

using namespace startup;
using namespace fileio;
using namespace archive;

static void write_out(uint32_t count)
{
    if (extraction.skip_output || count == 0)
        return;
    write_block(&extraction.output_file, output_window.bytes, count, 0);
    write_or_stop();
}

void flush_output(void)
{
    // The bytes from window_base up to write_position are the ones not yet written out.
    write_out((uint32_t)(output_window.write_position - output_window.window_base));
}

} // namespace qm::extract

/* The window the decoder puts its bytes into (archive/output_window.h) is the output
 * writer's: kept here, and written out as it fills. */
namespace qm::archive {

constinit output_window_state output_window{};

void reset_output(void)
{
    output_window.write_position = 0;
    output_window.window_base = 0;
}

void move_window(void)
{
    extract::write_out(output_write_size);
    // Shifting by output_write_size keeps the newest bytes at the front of the window, where later
    // copies can still reach back into them.
    memmove(output_window.bytes, output_window.bytes + output_write_size, output_window_size - output_write_size);
    output_window.window_base += output_write_size;
}

uint8_t byte_at(int32_t position)
{
    // The position is absolute, so subtracting the base gives the index into the window.
    return output_window.bytes[position - output_window.window_base];
}

void put_copy_moving(uint32_t distance, uint32_t length)
{
    output_window_state &w = output_window;
    while (length != 0) {
        // Frees room only when the window is full.
        if (w.write_position - w.window_base == (int32_t)output_window_size)
            move_window();
        uint32_t room = (uint32_t)(output_window_size - (w.write_position - w.window_base));
        uint32_t n = length < room ? length : room;
        uint8_t *to = w.bytes + (w.write_position - w.window_base);
        const uint8_t *from = to - distance;
        if (distance >= n) {
            memcpy(to, from, n);
        } else if (distance == 1) {
            memset(to, *from, n);
        } else {
            for (uint32_t k = 0; k < n; k++)
                to[k] = from[k];
        }
        w.write_position += (int32_t)n;
        length -= n;
    }
}

} // namespace qm::archive
