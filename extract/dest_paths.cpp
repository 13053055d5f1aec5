/*
 * Builds destination folder paths in the backslash and drive-letter form of the archive's names.
 * Each scan moves one character at a time through platform_char_next. is_single matches a one-byte
 * character, so the trail byte of a double-byte character is never taken for a separator.
 * create_folder_path and folder_part split a path at such separators, and folder_state and
 * create_folder_path probe the results. On a failure, folder_failure_stop reports the prefix and
 * ends the process.
 */
#include "extract/dest_paths.h"
#include <string.h>
#include "archive/input_stream.h"
#include "fileio/file_record.h"
#include "fileio/platform_file.h"
#include "startup/host.h"
#include "startup/user_texts.h"

namespace qm::extract {

using namespace startup;
using namespace fileio;
using namespace archive;

constexpr char separator = '\\';
constexpr char drive_mark = ':';

/* Is the character at p the single byte c (and not part of a double-byte character)? */
static int is_single(const char *p, char c)
{
    return *p == c && platform_char_next(p) == p + 1;
}

int add_trailing_backslash(std::span<char> text)
{
    const char *last = 0;
    const char *p = text.data();
    while (*p != '\0') {
        last = p;
        p = platform_char_next(p);
    }
    // An empty text has no last character, so a backslash is appended to it.
    if (last != 0 && is_single(last, separator))
        return 0;
    size_t length = (size_t)(p - text.data());
    // Needs room for the backslash and the terminator. Example: "C:\dir" has length 6 and needs a
    // buffer of at least 8.
    if (length + 2 > text.size())
        return 1;
    text[length] = separator;
    text[length + 1] = '\0';
    return 0;
}

static int is_ascii_letter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

folder_kind folder_state(const char *text)
{
    uint32_t length = (uint32_t)strlen(text);
    if (length == 3 && text[1] == drive_mark && is_ascii_letter(text[0]))
        return folder_kind::state_folder;
    char probe[path_limit + 1];
    // The length is tested for 0 before length - 1 is computed, so an empty text never wraps
    // around to a huge value.
    if (length == 0 || length - 1 > path_limit)
        return folder_kind::state_missing;
    // Drops the final character, the closing backslash, before probing.
    memcpy(probe, text, length - 1);
    probe[length - 1] = '\0';
    uint32_t attributes = 0;
    if (!platform_probe(probe, &attributes))
        return folder_kind::state_missing;
    return (attributes & attribute_folder) ? folder_kind::state_folder : folder_kind::state_not_folder;
}

/* The walk's copy of the path: each prefix is probed by ending it for a moment at its
 * backslash. It also holds the result, cut at the failing prefix. */
static char walk[path_limit + 1];

const char *create_folder_path(const char *path)
{
    uint32_t length = (uint32_t)strlen(path);
    if (length > path_limit) {
        memcpy(walk, path, path_limit);
        walk[path_limit] = '\0';
        return walk;
    }
    memcpy(walk, path, length + 1);
    const char *previous = 0;
    for (char *p = walk; *p != '\0'; p = (char *)platform_char_next(p)) {
        // A backslash that starts the path, or one that follows "x:", is skipped, so neither ""
        // nor "C:" is probed. For "C:\a\b\" the probes are "C:\a" and then "C:\a\b".
        if (is_single(p, separator) && previous != 0 && !is_single(previous, drive_mark)) {
            *p = '\0';
            uint32_t attributes = 0;
            if (!platform_probe(walk, &attributes)) {
                make_folder(walk);
                // The walk stops at the first prefix that cannot be made. walk still holds that
                // prefix, cut at its separator.
                if (take_status() != 0)
                    return walk;
            } else if (!(attributes & attribute_folder)) {
                return walk;
            }
            *p = separator;
        }
        previous = p;
    }
    walk[0] = '\0';
    return walk;
}

uint32_t folder_part(const char *path)
{
    const char *end = path;
    for (const char *p = path; *p != '\0'; p = platform_char_next(p))
        if (is_single(p, separator))
            end = p + 1;
    return (uint32_t)(end - path);
}

void folder_failure_stop(const char *prefix)
{
    // sizeof counts the terminator, so lead is the text's length without it.
    constexpr uint32_t lead = sizeof folder_failure_text - 1;
    char text[lead + path_limit + 1];
    uint32_t length = (uint32_t)strlen(prefix);
    if (length > path_limit)
        length = path_limit;
    memcpy(text, folder_failure_text, lead);
    memcpy(text + lead, prefix, length);
    text[lead + length] = '\0';
    host_message_box(box_owner::main_window, text, box_style::error_ok);
    close_file(&stream.archive_file);
    release_bitmaps();
    host_end_process(0);
}

} // namespace qm::extract
