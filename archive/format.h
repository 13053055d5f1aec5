// The archive format, defined once for the reader and the writer: where the archive
// starts, the header's limits, the block framing, the coded data's fields and the name
// rules. It includes nothing of the project, so that every floor may include it.
#ifndef QM_FORMAT_H
#define QM_FORMAT_H

#include <cstdint>

#ifndef QM_ARCHIVE_OFFSET
#error "the build defines QM_ARCHIVE_OFFSET, the stub's length (STUB_SIZE)"
#endif

namespace qm::archive {

// The stub's length: archives are appended at this offset.
inline constexpr int32_t archive_offset = QM_ARCHIVE_OFFSET;

// Bytes of a path, its NUL not counted: an entry's name, run_after, a name a file record
// keeps, a destination path. The longest path Windows takes (MAX_PATH less the NUL).
inline constexpr uint32_t path_limit = 259;

// Bytes of message_text, its NUL not counted.
inline constexpr uint32_t message_text_limit = 65535;

// Bytes of a password: the writer refuses a longer one, the reader never accepts one.
inline constexpr uint32_t password_limit = 255;

// Sizes, and the bytes an entry decodes to, are signed 32-bit numbers.
inline constexpr uint32_t size_limit = 0x7FFFFFFF;

// The entry sequence in blocks: payload bytes of every block but the last, then the CRC
// of the plain payload, high byte first.
inline constexpr uint32_t block_payload = 4096;
inline constexpr uint32_t block_check = 2;
inline constexpr uint32_t block_size = block_payload + block_check;

// A file entry's fields after its name: three FILETIMEs (creation, last access, last
// write) and the size.
inline constexpr uint32_t file_fields_size = 3 * 8 + 4;

// The coded data: Huffman codes of the byte values and match_symbol, which a copy's
// fields follow: distance_bits of distance - 1, length_bits of length - shortest_copy,
// then a ternary number v whose v mod distance_steps adds distance_step a unit to the
// distance and whose v div distance_steps adds length_step a unit to the length.
inline constexpr uint32_t symbol_count = 257;
inline constexpr uint32_t match_symbol = 256;
inline constexpr uint32_t history_size = 8192; // the farthest a copy reaches back
inline constexpr uint32_t shortest_copy = 2;
inline constexpr uint32_t distance_bits = 10;
inline constexpr uint32_t length_bits = 4;
inline constexpr uint32_t distance_step = 1u << distance_bits;
inline constexpr uint32_t length_step = 1u << length_bits;
inline constexpr uint32_t distance_steps = history_size / distance_step;

// A name that shares a prefix with the name before it: shared_prefix_mark, a byte c, the
// tail; the first c + shared_prefix_least bytes of the name before are kept.
inline constexpr uint8_t shared_prefix_mark = 0x2A;
inline constexpr uint32_t shared_prefix_least = 2;
inline constexpr uint32_t shared_prefix_most = 0xFF + shared_prefix_least;

// A folder entry's name is "." or ends in the two bytes "\.".
int entry_is_folder(const char *name);

// A name stays below the destination when it is not empty, does not start with a
// backslash, holds no colon (a drive or a stream) and no slash, and none of its parts
// between backslashes is empty or made of dots and blanks only, except a single dot.
int entry_name_safe(const char *name);

} // namespace qm::archive

#endif
