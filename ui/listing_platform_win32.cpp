/* The folder listing's platform: the browser's list box and combo box, FindFirstFileA
 * and the drive queries. */
#include <windows.h>
#include "ui/browser_window_win32.h"
#include "ui/listing_platform.h"

namespace qm::ui {

// The columns of list_messages, in the order both rows list their messages; list_operations is the
// column count.
enum list_operation {
    operation_count,
    operation_delete,
    operation_append,
    operation_set_number,
    operation_select,
    operation_selected,
    operation_text_length,
    operation_text,
    operation_number,
    list_operations
};

/* The same operation is a different message for a list box (folder_list) and a combo box
 * (drive_list). */
static const UINT list_messages[2][list_operations] = {
    {LB_GETCOUNT, LB_DELETESTRING, LB_INSERTSTRING, LB_SETITEMDATA, LB_SETCURSEL,
     LB_GETCURSEL, LB_GETTEXTLEN, LB_GETTEXT, LB_GETITEMDATA},
    {CB_GETCOUNT, CB_DELETESTRING, CB_ADDSTRING, CB_SETITEMDATA, CB_SETCURSEL,
     CB_GETCURSEL, CB_GETLBTEXTLEN, CB_GETLBTEXT, CB_GETITEMDATA},
};

// list picks both the control's window and the row of list_messages, so folder_list must stay 0
// and drive_list 1.
static LRESULT send_list(enum list_control list, enum list_operation operation, WPARAM wparam, LPARAM lparam)
{
    return SendMessageA(browser.list_window[list], list_messages[list][operation], wparam, lparam);
}

int list_count(enum list_control list)
{
    LRESULT count = send_list(list, operation_count, 0, 0);
    // An error (negative) counts as an empty list.
    return count < 0 ? 0 : (int)count;
}

void list_delete_first(enum list_control list)
{
    send_list(list, operation_delete, 0, 0);
}

void list_append(enum list_control list, const char *text, uint32_t number)
{
    /* LB_INSERTSTRING at -1 appends; CB_ADDSTRING appends to the unsorted combo box. */
    LRESULT index = send_list(list, operation_append, (WPARAM)-1, (LPARAM)text);
    // When the append fails (a negative index), no number is set.
    if (index >= 0)
        send_list(list, operation_set_number, (WPARAM)index, (LPARAM)number);
}

void list_select(enum list_control list, int index)
{
    send_list(list, operation_select, (WPARAM)index, 0);
}

int list_selected(enum list_control list)
{
    LRESULT index = send_list(list, operation_selected, 0, 0);
    return index < 0 ? -1 : (int)index;
}

int list_text(enum list_control list, int index, char *buffer, int size)
{
    // The buffer is emptied first so that every -1 leaves it empty. A length equal to size is
    // refused because the NUL needs one more byte: size 10 holds at most 9 characters.
    buffer[0] = '\0';
    LRESULT length = send_list(list, operation_text_length, (WPARAM)index, 0);
    if (length < 0 || length >= size)
        return -1;
    length = send_list(list, operation_text, (WPARAM)index, (LPARAM)buffer);
    if (length < 0) {
        buffer[0] = '\0';
        return -1;
    }
    return (int)length;
}

uint32_t list_number(enum list_control list, int index)
{
    LRESULT number = send_list(list, operation_number, (WPARAM)index, 0);
    // LB_ERR and CB_ERR are both -1, so one test serves both controls.
    return number == LB_ERR ? 0 : (uint32_t)number;
}

static void take_found(found_entry *entry, const WIN32_FIND_DATAA *data)
{
    uint32_t i = 0;
    entry->attributes = data->dwFileAttributes;
    // cFileName holds MAX_PATH bytes, so both bounds stop the copy before entry->name's last byte,
    // which is left for the NUL.
    while (i < found_name_limit && i < MAX_PATH && data->cFileName[i] != '\0') {
        entry->name[i] = data->cFileName[i];
        i++;
    }
    entry->name[i] = '\0';
}

folder_search find_first_entry(const char *pattern, found_entry *entry)
{
    WIN32_FIND_DATAA data;
    HANDLE search = FindFirstFileA(pattern, &data);
    // A failed search becomes 0, which folder_entries reads as no first entry; a valid handle is
    // never 0.
    if (search == INVALID_HANDLE_VALUE)
        return 0;
    take_found(entry, &data);
    return (folder_search)search;
}

int find_next_entry(folder_search search, found_entry *entry)
{
    WIN32_FIND_DATAA data;
    if (!FindNextFileA((HANDLE)search, &data))
        return 0;
    take_found(entry, &data);
    return 1;
}

void end_search(folder_search search)
{
    FindClose((HANDLE)search);
}

uint32_t logical_drives(void)
{
    return GetLogicalDrives();
}

unsigned drive_type(const char *root)
{
    return GetDriveTypeA(root);
}

void volume_name(const char *root, char *buffer, uint32_t size)
{
    DWORD longest_component;
    DWORD flags;
    // The component length and flags are asked for but not used; only the name is wanted.
    GetVolumeInformationA(root, buffer, size, NULL, &longest_component, &flags, NULL, 0);
}

} // namespace qm::ui
