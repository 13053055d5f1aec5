/* The window and bitmap handles of the stub, one of each for the whole process, and the
 * pieces every window procedure is made of. */
#ifndef QM_WINDOWS_WIN32_H
#define QM_WINDOWS_WIN32_H

#include <stddef.h>
#include <windows.h>

namespace qm::startup {

enum folder_bitmap { closed_folder, closed_folder_mask, opened_folder, opened_folder_mask, folder_bitmap_count };

/* What start-up and the windows' creation handlers make, each once, kept until the end. */
struct window_handles {
    HINSTANCE program_instance;
    HWND main_window, progress_window, browser_window;
    /* The main window's controls, and the progress window's status line. */
    HWND extract_button, browse_button, message_view, password_label, password_field, folder_field;
    HWND progress_label;
    /* 0 until loaded; indexed by enum folder_bitmap. */
    HBITMAP folder_bitmaps[folder_bitmap_count];
};
extern constinit window_handles windows;

/* Every window of the program is made here, always with extended style 0. */
HWND make_window(const char *class_name, const char *text, DWORD style, int x, int y, int width, int height,
                 HWND parent, int id, void *parameter);

/* A window procedure is a table of handled messages. A handler returns 1 with its result,
 * or 0 to leave the message to the default processing. */
typedef int message_handler(HWND window, WPARAM wparam, LPARAM lparam, LRESULT *result);
struct handled_message {
    UINT message;
    message_handler *handle;
};
LRESULT dispatch_message(const handled_message *table, size_t count, HWND window, UINT message, WPARAM wparam,
                         LPARAM lparam);

/* Commands are told by the sending control and the notification code. */
struct handled_command {
    HWND *control;
    WORD notification;
    void (*act)(void);
};
int dispatch_command(const handled_command *table, size_t count, WPARAM wparam, LPARAM lparam);

/* The entries of a table. */
template <typename entry, size_t count>
constexpr size_t table_size(const entry (&)[count])
{
    return count;
}

/* The WM_CREATE handler of a window whose controls create makes; the result is 0. */
template <void (*create)(HWND window)>
int handle_create(HWND window, WPARAM, LPARAM, LRESULT *result)
{
    create(window);
    *result = 0;
    return 1;
}

/* The WM_COMMAND handler of a window whose commands are the table: a command of the
 * table is acted on, with the result 0; any other goes to the default processing. */
template <const auto &commands>
int handle_commands(HWND, WPARAM wparam, LPARAM lparam, LRESULT *result)
{
    *result = 0;
    return dispatch_command(commands, table_size(commands), wparam, lparam);
}

} // namespace qm::startup

#endif
