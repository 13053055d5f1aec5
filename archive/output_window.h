/* The output writer's window, as the decoder puts an entry's bytes into it: 40960 bytes,
 * whose last history_size bytes before the write position are the history that copies
 * reach back into. The output writer (extract/output_writer.h) keeps the window and
 * writes it to output_file 32768 bytes at a time. */
#ifndef QM_OUTPUT_WINDOW_H
#define QM_OUTPUT_WINDOW_H

#include <stdint.h>
#include <string.h>
#include "archive/format.h"

namespace qm::archive {

inline constexpr uint32_t output_window_size = 40960;
inline constexpr uint32_t output_write_size = 32768;

/* The window, one for the process, and its positions: write_position is the number of
 * bytes put for the current entry, window_base the position of bytes[0], a multiple of
 * 32768. */
struct output_window_state {
    uint8_t bytes[output_window_size];
    int32_t write_position;
    int32_t window_base;
};
extern output_window_state output_window;

/* Write position and window base back to 0, for a new entry. */
void reset_output(void);

/* The window is full: its first 32768 bytes go to the file (unless skip_output), its
 * last 8192 move to its start. */
void move_window(void);

/* Appends one byte, moving the window first when it is full. Inline: the decoder puts
 * most bytes this way. */
inline void put_byte(uint8_t byte)
{
    output_window_state &w = output_window;
    if (w.write_position - w.window_base == (int32_t)output_window_size)
        move_window();
    w.bytes[w.write_position - w.window_base] = byte;
    w.write_position++;
}

/* The byte put at an absolute position: valid for the last history_size positions before
 * the write position, and for every position before the window first moves. */
uint8_t byte_at(int32_t position);

/* Puts length bytes, each the byte distance positions before it, one after the other, so
 * that a distance shorter than the length repeats the last distance bytes. The caller
 * keeps distance between 1 and history_size and no larger than write_position. */
void put_copy_moving(uint32_t distance, uint32_t length);

/* put_copy_moving, with the common case inline: a copy that fits in the window with 16
 * bytes to spare and reaches back at least 8 goes in pieces of 16 (of 8 when it reaches
 * back less than 16), each read from bytes already there; the last piece may write up to
 * 15 bytes beyond, which nothing has put yet. */
inline void put_copy(uint32_t distance, uint32_t length)
{
    output_window_state &w = output_window;
    uint32_t at = (uint32_t)(w.write_position - w.window_base);
    if (distance >= 8 && length + 16 <= output_window_size - at) {
        uint8_t *to = w.bytes + at;
        if (distance >= 16) {
            for (uint32_t k = 0; k < length; k += 16)
                memcpy(to + k, to + k - distance, 16);
        } else {
            for (uint32_t k = 0; k < length; k += 8)
                memcpy(to + k, to + k - distance, 8);
        }
        w.write_position += (int32_t)length;
        return;
    }
    put_copy_moving(distance, length);
}

} // namespace qm::archive

#endif
