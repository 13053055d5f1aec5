/* The folder browser window (class refer_window): a drive list and an indented folder
 * list from which the destination folder is picked. */
#ifndef QM_BROWSER_WINDOW_WIN32_H
#define QM_BROWSER_WINDOW_WIN32_H

#include <windows.h>

namespace qm::ui {

LRESULT CALLBACK browser_window_procedure(HWND, UINT, WPARAM, LPARAM);

/* The browser's controls, made once when it is created. */
struct browser_controls {
    HWND ok_button, cancel_button, drive_caption, folder_caption;
    HWND list_window[2]; /* indexed by enum list_control */
};
extern constinit browser_controls browser;

} // namespace qm::ui

#endif
