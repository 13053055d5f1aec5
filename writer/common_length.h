/* How far two byte strings agree: the one comparison of the copy searches. */
#ifndef QM_COMMON_LENGTH_H
#define QM_COMMON_LENGTH_H

#include <stdint.h>
#include <string.h>

/* How far a and b agree from length on, up to limit; eight bytes at a time while it can. */
static inline uint32_t common_length(const uint8_t *a, const uint8_t *b, uint32_t length, uint32_t limit)
{
    while (length + 8 <= limit) {
        uint64_t x, y;
        memcpy(&x, a + length, 8);
        memcpy(&y, b + length, 8);
        if (x != y) {
            uint64_t diff = x ^ y;
            /* The first differing byte is the lowest one on a little-endian machine and
             * the highest on a big-endian one. */
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
            return length + (uint32_t)__builtin_clzll(diff) / 8;
#else
            return length + (uint32_t)__builtin_ctzll(diff) / 8;
#endif
        }
        length += 8;
    }
    while (length < limit && a[length] == b[length])
        length++;
    return length;
}

#endif
