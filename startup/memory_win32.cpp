/* The stub links no C runtime; the compiler may still emit calls to these, by their C
 * names. */
#include <stddef.h>

extern "C" {

void *memcpy(void *to, const void *from, size_t n)
{
    unsigned char *d = static_cast<unsigned char *>(to);
    const unsigned char *s = static_cast<const unsigned char *>(from);
    // Copies bytes front to back; overlapping ranges need memmove.
    while (n-- > 0)
        *d++ = *s++;
    return to;
}

void *memmove(void *to, const void *from, size_t n)
{
    unsigned char *d = static_cast<unsigned char *>(to);
    const unsigned char *s = static_cast<const unsigned char *>(from);
    // When the target lies below the source, a forward copy never overwrites bytes still to be
    // read; otherwise the copy runs from the end: moving 3 bytes from offset 0 to offset 1 copies
    // d[2] = s[2] first.
    if (d < s) {
        while (n-- > 0)
            *d++ = *s++;
    } else {
        while (n-- > 0)
            d[n] = s[n];
    }
    return to;
}

void *memset(void *to, int value, size_t n)
{
    unsigned char *d = static_cast<unsigned char *>(to);
    // Only the low byte of value is stored: 0x141 fills with 0x41.
    while (n-- > 0)
        *d++ = (unsigned char)value;
    return to;
}

int memcmp(const void *a, const void *b, size_t n)
{
    const unsigned char *x = static_cast<const unsigned char *>(a), *y = static_cast<const unsigned char *>(b);
    for (; n > 0; n--, x++, y++)
        if (*x != *y)
            return *x - *y;
    return 0;
}

size_t strlen(const char *s)
{
    size_t n = 0;
    while (s[n] != '\0')
        n++;
    return n;
}

}
