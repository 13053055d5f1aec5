/* The stub's host: the logic's requests carried out on the windows. */
#include "startup/host.h"
#include "startup/user_texts.h"
#include "startup/windows_win32.h"

namespace qm::startup {

// All handles are zero until the start-up code stores them; a zero main_window gives message boxes
// with no owner.
constinit window_handles windows = {};

box_answer host_message_box(box_owner owner, const char *text, box_style style)
{
    // An owner other than main_window gives a box with no owner; MessageBoxA returns the same
    // values box_answer uses, so the cast passes the answer straight through.
    return (box_answer)MessageBoxA(owner == box_owner::main_window ? windows.main_window : NULL, text, title_text,
                                   (UINT)style);
}

void host_disable_extract(void)
{
    EnableWindow(windows.extract_button, FALSE);
}

void host_set_message_text(const char *text)
{
    SetWindowTextA(windows.message_view, text);
}

void host_hide_password_row(void)
{
    ShowWindow(windows.password_label, SW_HIDE);
    ShowWindow(windows.password_field, SW_HIDE);
}

void host_set_progress_text(const char *text)
{
    SetWindowTextA(windows.progress_label, text);
}

void host_pump_one_message(void)
{
    MSG message;
    // With PM_REMOVE at most one message is taken, and with none pending the call returns at once,
    // so a long task can call it between steps and keep the windows answering.
    if (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

void release_bitmaps(void)
{
    for (HBITMAP bitmap : windows.folder_bitmaps)
        if (bitmap != 0)
            DeleteObject(bitmap);
}

void host_end_process(int code)
{
    ExitProcess((UINT)code);
}

} // namespace qm::startup
