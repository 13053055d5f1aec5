/* The main window: the archive's message, the destination folder, the password for a
 * protected archive, and Extract, which checks the password and the destination, runs
 * the extraction under the progress window, reports the outcome, starts run_after and
 * ends the program. Browse opens the folder browser. */
#include <string.h>
#include "archive/header.h"
#include "archive/password.h"
#include "extract/dest_paths.h"
#include "extract/run_extraction.h"
#include "fileio/file_record.h"
#include "startup/host.h"
#include "startup/user_texts.h"
#include "startup/windows_win32.h"
#include "ui/folder_listing.h"
#include "ui/gdi_win32.h"
#include "ui/layout_units.h"
#include <shellapi.h>

namespace qm::ui {

using namespace startup;
using namespace fileio;
using namespace archive;
using namespace extract;

enum main_control_id {
    message_view_id = 1,
    password_field_id = 2,
    extract_button_id = 3,
    message_label_id = 4,
    password_label_id = 5,
    folder_label_id = 6,
    folder_field_id = 7,
    browse_button_id = 8
};

constexpr DWORD edit_style = WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL;
constexpr DWORD message_view_style = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_READONLY;
constexpr DWORD plain_style = WS_CHILD | WS_VISIBLE;

/* The destination as typed, then with its closing backslash; the folder browser's
 * limit, so that every folder it offers fits. */
static char destination_folder[browse_folder_limit + 1];

/* A text label at (1, y), exactly as large as its text. */
static HWND make_label(HDC dc, const char *text, int y, HWND window, int id)
{
    SIZE extent = text_extent(dc, text);
    return make_window("static", text, plain_style, 1, y, extent.cx, extent.cy, window, id, NULL);
}

/* The current directory goes into folder_field as it is, and with its closing backslash
 * into browse_folder. One that does not fit leaves both at the drive root form "\". */
static void start_in_current_directory(void)
{
    DWORD needed = GetCurrentDirectoryA(0, NULL);
    if (needed == 0 || needed > sizeof browse_folder ||
        GetCurrentDirectoryA(sizeof browse_folder, browse_folder) >= sizeof browse_folder)
        browse_folder[0] = '\0';
    SetWindowTextA(windows.folder_field, browse_folder);
    add_trailing_backslash(browse_folder);
}

/* Measures the layout units in the system font, sizes the window in them, and makes the
 * controls whose size is a text's extent in that font: the labels and the buttons. */
static void make_measured_controls(HWND window)
{
    window_context dc(window);
    selection system_font(dc, GetStockObject(SYSTEM_FONT));
    TEXTMETRICA metrics;
    GetTextMetricsA(dc, &metrics);
    layout.unit_x = metrics.tmAveCharWidth;
    layout.unit_y = metrics.tmHeight + metrics.tmExternalLeading;
    layout.list_item_height = layout.unit_y > 16 ? layout.unit_y : 16;
    const auto [unit_x, unit_y, list_item_height] = layout;

    WINDOWPLACEMENT placement;
    placement.length = sizeof placement;
    GetWindowPlacement(window, &placement);
    MoveWindow(window, placement.rcNormalPosition.left, placement.rcNormalPosition.top, 70 * unit_x,
               20 * unit_y, TRUE);

    make_label(dc, message_label_text, 1, window, message_label_id);
    windows.password_label = make_label(dc, password_label_text, 16 * unit_y, window, password_label_id);
    make_label(dc, folder_label_text, 13 * unit_y, window, folder_label_id);
    /* Both buttons have the one size measured from the browse text. */
    SIZE browse = text_extent(dc, browse_button_text);
    int button_width = browse.cx + unit_x, button_height = 3 * browse.cy / 2;
    windows.extract_button = make_window("button", extract_button_text, plain_style, 60 * unit_x,
                                         17 * unit_y - unit_y / 4, button_width, button_height, window,
                                         extract_button_id, NULL);
    windows.browse_button = make_window("button", browse_button_text, plain_style, 60 * unit_x,
                                        14 * unit_y - unit_y / 4, button_width, button_height, window,
                                        browse_button_id, NULL);
}

static void build_main_window(HWND window)
{
    make_measured_controls(window);
    const auto [unit_x, unit_y, list_item_height] = layout;
    windows.message_view = make_window("edit", "", message_view_style, unit_x - 2, 3 * unit_y / 2 - 2, 67 * unit_x,
                                       11 * unit_y, window, message_view_id, NULL);
    windows.password_field = make_window("edit", "", edit_style, unit_x - 2, 17 * unit_y, 57 * unit_x + 4, unit_y,
                                         window, password_field_id, NULL);
    windows.folder_field = make_window("edit", "", edit_style, unit_x - 2, 14 * unit_y, 57 * unit_x + 4, unit_y, window,
                                       folder_field_id, NULL);
    start_in_current_directory();
}

static box_answer ask(const char *text, box_style style)
{
    return host_message_box(box_owner::main_window, text, style);
}

/* The typed password against the header's check word; a match becomes accepted_password.
 * A text longer than any password that can be accepted is wrong. */
static int password_passes(void)
{
    char typed[password_limit + 1];
    int length = GetWindowTextLengthA(windows.password_field);
    if (length > (int)password_limit)
        return 0;
    length = GetWindowTextA(windows.password_field, typed, sizeof typed);
    return check_password(typed, (uint32_t)length);
}

/* destination_folder from folder_field, existing or made now; 0 when the user is to
 * correct it (or chose not to create it). A text too long to hold whole cannot name a
 * folder that can be made: it is not cut to a shorter, different one. */
static int destination_ready(void)
{
    int length = GetWindowTextLengthA(windows.folder_field);
    if (length >= (int)sizeof destination_folder) {
        ask(cannot_create_text, box_style::exclamation_ok);
        return 0;
    }
    GetWindowTextA(windows.folder_field, destination_folder, sizeof destination_folder);
    if (add_trailing_backslash(destination_folder) != 0) {
        ask(cannot_create_text, box_style::exclamation_ok);
        return 0;
    }
    switch (folder_state(destination_folder)) {
    case folder_kind::state_folder:
        return 1;
    case folder_kind::state_missing:
        if (ask(create_question_text, box_style::question_yes_no) !=
            box_answer::yes)
            return 0;
        if (create_folder_path(destination_folder)[0] == '\0')
            return 1;
        ask(cannot_create_text, box_style::exclamation_ok);
        return 0;
    default:
        ask(cannot_create_text, box_style::exclamation_ok);
        return 0;
    }
}

/* run_after, relative to the destination, through the shell's default action. */
static void start_run_after(void)
{
    static char text[path_limit + sizeof run_after_failure_text];
    change_folder(destination_folder);
    take_status();
    HINSTANCE started = ShellExecuteA(NULL, NULL, archive_header.run_after, NULL, NULL, SW_SHOWNORMAL);
    if ((INT_PTR)started > 32)
        return;
    size_t length = strlen(archive_header.run_after);
    memcpy(text, archive_header.run_after, length);
    memcpy(text + length, run_after_failure_text, sizeof run_after_failure_text);
    ask(text, box_style::error_ok);
}

static void extract(void)
{
    if (archive_header.password_flag && !password_passes()) {
        ask(wrong_password_text, box_style::exclamation_ok);
        SetFocus(windows.password_field);
        return;
    }
    if (!destination_ready())
        return;

    ShowWindow(windows.progress_window, SW_SHOW);
    UpdateWindow(windows.progress_window);
    EnableWindow(windows.main_window, FALSE);
    run_extraction(destination_folder);
    ShowWindow(windows.progress_window, SW_HIDE);

    if (extraction.cancel_flag) {
        ask(interrupted_text, box_style::information_ok);
    } else {
        ask(finished_text, box_style::information_ok);
        if (archive_header.run_after[0] != '\0')
            start_run_after();
    }
    /* One run per program: the window stays disabled until the end. */
    PostMessageA(windows.main_window, WM_DESTROY, 0, 0);
}

static constexpr handled_command main_commands[] = {
    {&windows.extract_button, BN_CLICKED, extract},
    {&windows.browse_button, BN_CLICKED,
     [] {
         ShowWindow(windows.browser_window, SW_SHOW);
         EnableWindow(windows.main_window, FALSE);
     }},
};

static constexpr handled_message main_messages[] = {
    {WM_CREATE, handle_create<build_main_window>},
    {WM_COMMAND, handle_commands<main_commands>},
    /* The read-only message view is drawn on white. */
    {WM_CTLCOLORSTATIC,
     [](HWND, WPARAM, LPARAM control, LRESULT *result) {
         if ((HWND)control != windows.message_view)
             return 0;
         *result = (LRESULT)GetStockObject(WHITE_BRUSH);
         return 1;
     }},
    {WM_DESTROY,
     [](HWND, WPARAM, LPARAM, LRESULT *result) {
         PostQuitMessage(0);
         *result = 0;
         return 1;
     }},
};

LRESULT CALLBACK main_window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    return dispatch_message(main_messages, table_size(main_messages), window, message, wparam, lparam);
}

} // namespace qm::ui
