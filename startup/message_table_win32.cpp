/* The one way window messages and commands reach their handlers. */
#include "startup/windows_win32.h"

namespace qm::startup {

HWND make_window(const char *class_name, const char *text, DWORD style, int x, int y, int width, int height,
                 HWND parent, int id, void *parameter)
{
    // The child id goes in the HMENU argument, where CreateWindowExA takes it for a child window;
    // windows.program_instance must be set before the first call.
    return CreateWindowExA(0, class_name, text, style, x, y, width, height, parent, (HMENU)(INT_PTR)id,
                           windows.program_instance, parameter);
}

LRESULT dispatch_message(const handled_message *table, size_t count, HWND window, UINT message, WPARAM wparam,
                         LPARAM lparam)
{
    LRESULT result;
    // Entries are tried in table order; a handler that returns 0 lets later entries for the same
    // message try, and result is used only after a handler returned 1.
    for (size_t i = 0; i < count; i++)
        if (table[i].message == message && table[i].handle(window, wparam, lparam, &result))
            return result;
    return DefWindowProcA(window, message, wparam, lparam);
}

int dispatch_command(const handled_command *table, size_t count, WPARAM wparam, LPARAM lparam)
{
    for (size_t i = 0; i < count; i++) {
        // The control handle is read through its pointer at dispatch time, so a control created
        // after the table was built is matched; the notification code is the high word of wparam.
        if ((HWND)lparam == *table[i].control && HIWORD(wparam) == table[i].notification) {
            table[i].act();
            return 1;
        }
    }
    // 0 means no entry matched, and handle_commands then leaves the command to DefWindowProcA.
    return 0;
}

} // namespace qm::startup
