/* What the folder listing needs of the platform: the browser's two list controls, the
 * folder enumeration and the drive queries. The stub's implementation is Win32
 * (list box and combo box messages, FindFirstFileA, GetLogicalDrives...); the native
 * tests supply plain lists of texts and a made-up tree of folders and drives. */
#ifndef QM_LISTING_PLATFORM_H
#define QM_LISTING_PLATFORM_H

#include <stdint.h>

namespace qm::ui {

enum list_control {
    folder_list, /* the indented tree of the folder browser */
    drive_list   /* one label per logical drive */
};

/* Lists hold texts in order; each entry also keeps one number beside its text. */
int list_count(enum list_control list);
void list_delete_first(enum list_control list);
void list_append(enum list_control list, const char *text, uint32_t number);
void list_select(enum list_control list, int index);
/* The selected index, or -1 when nothing is selected. */
int list_selected(enum list_control list);
/* Copies the text of entry index into buffer and returns its length; -1 and an empty
 * buffer when there is no such entry or its text would not fit into size bytes. */
int list_text(enum list_control list, int index, char *buffer, int size);
/* The number kept beside entry index; 0 when there is no such entry. */
uint32_t list_number(enum list_control list, int index);

inline constexpr uint32_t found_name_limit = 260; /* bytes of a name the enumeration gives, NUL excluded */

struct found_entry {
    uint32_t attributes; /* as Win32 gives them: 0x10 is a folder */
    char name[found_name_limit + 1];
};

using folder_search = uintptr_t;

/* The first entry matching the pattern (a folder followed by "*.*"), or 0 when there
 * is none or the folder cannot be read. */
folder_search find_first_entry(const char *pattern, found_entry *entry);
/* The next entry: 1, or 0 at the end. */
int find_next_entry(folder_search search, found_entry *entry);
void end_search(folder_search search);

/* The entries of one folder, the first found at once; the search ends with the scope. */
class folder_entries {
public:
    folder_entries(const char *pattern, found_entry *first) : search(find_first_entry(pattern, first)) {}
    ~folder_entries()
    {
        if (search != 0)
            end_search(search);
    }
    folder_entries(const folder_entries &) = delete;
    folder_entries &operator=(const folder_entries &) = delete;
    /* Whether a first entry was found. */
    explicit operator bool() const { return search != 0; }
    /* The next entry: true, or false at the end. */
    bool next(found_entry *entry) { return find_next_entry(search, entry) != 0; }

private:
    folder_search search;
};

inline constexpr unsigned drive_removable = 2;

/* Bit i set: drive "A" + i exists. */
uint32_t logical_drives(void);
/* The drive type of a root such as "C:\" (GetDriveTypeA's values). */
unsigned drive_type(const char *root);
/* The volume name of a root into buffer (size bytes at most, with its NUL); the
 * buffer is left as it was when the volume cannot be queried. */
void volume_name(const char *root, char *buffer, uint32_t size);

} // namespace qm::ui

#endif
