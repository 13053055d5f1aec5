/* The folder browser window: drives in a combo box, the open chain and sub-folders of
 * browse_folder in an owner-drawn list box with folder pictures. The main window shows
 * it and disables itself; OK and Cancel enable the main window again and hide it. */
#include <string.h>
#include "fileio/file_record.h"
#include "startup/user_texts.h"
#include "startup/windows_win32.h"
#include "ui/browser_window_win32.h"
#include "ui/folder_listing.h"
#include "ui/gdi_win32.h"
#include "ui/layout_units.h"

namespace qm::ui {

using namespace startup;
using namespace fileio;

enum browser_control_id {
    ok_id = 1,
    cancel_id = 2,
    drive_caption_id = 3,
    drive_list_id = 4,
    folder_caption_id = 5,
    folder_list_id = 6
};

constexpr int picture_size = 16;
constexpr int indent_step = 8;  /* pixels per depth level */
constexpr int text_offset = 18; /* from the picture's left to the name */

constinit browser_controls browser = {};

static void create_controls(HWND window)
{
    const DWORD visible = WS_CHILD | WS_VISIBLE;
    const auto [unit_x, unit_y, list_item_height] = layout;
    window_context dc(window);
    /* OK is exactly as large as Cancel. */
    SIZE button = text_extent(dc, cancel_button_text);
    int button_width = button.cx + unit_x;
    int button_height = 3 * button.cy / 2;
    browser.cancel_button = make_window("button", cancel_button_text, visible | BS_PUSHBUTTON, 25 * unit_x,
                                        14 * unit_y, button_width, button_height, window, cancel_id, NULL);
    browser.ok_button = make_window("button", ok_button_text, visible | BS_PUSHBUTTON, 10 * unit_x, 14 * unit_y,
                                    button_width, button_height, window, ok_id, NULL);
    SIZE caption = text_extent(dc, drive_list_label_text);
    browser.drive_caption = make_window("static", drive_list_label_text, visible | SS_LEFT, 2, 0, caption.cx,
                                        caption.cy, window, drive_caption_id, NULL);
    browser.list_window[drive_list] = make_window("combobox", NULL, visible | WS_BORDER | WS_VSCROLL | CBS_DROPDOWNLIST,
                                                  unit_x, unit_y, 37 * unit_x, 6 * unit_y, window, drive_list_id, NULL);
    caption = text_extent(dc, folder_list_label_text);
    browser.folder_caption = make_window("static", folder_list_label_text, visible | SS_LEFT, 2, 3 * unit_y,
                                         caption.cx, caption.cy, window, folder_caption_id, NULL);
    /* While the list is created it asks for its item height (WM_MEASUREITEM). */
    browser.list_window[folder_list] =
        make_window("listbox", NULL,
                    visible | WS_BORDER | WS_VSCROLL | WS_HSCROLL | LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS,
                    unit_x, 4 * unit_y, 37 * unit_x, 9 * unit_y, window, folder_list_id, NULL);
}

/* Both lists are rebuilt whenever the window is shown, under the wait cursor. */
static void refresh_lists(void)
{
    SetCursor(LoadCursorA(NULL, (LPCSTR)IDC_WAIT));
    fill_drive_list();
    select_current_drive();
    fill_folder_list();
    SetCursor(LoadCursorA(NULL, (LPCSTR)IDC_ARROW));
}

/* A chosen drive becomes the current directory and the current folder at once; one that
 * cannot be entered is reported, and the drive list goes back to browse_folder's drive. */
static void change_drive(void)
{
    char root[] = "A:\\";
    root[0] = selected_drive();
    if (root[0] == '\0')
        return;
    change_folder(root);
    if (take_status() == 0) {
        memcpy(browse_folder, root, sizeof root);
        fill_folder_list();
    } else {
        MessageBoxA(windows.browser_window, drive_failure_text, title_text, MB_ICONHAND);
        select_current_drive();
    }
}

/* A double-click moves up to an item of the open chain or down into a sub-folder. */
static void open_item(void)
{
    folder_of_item(list_selected(folder_list), browse_folder);
    fill_folder_list();
}

static void close_browser(bool confirmed)
{
    EnableWindow(windows.main_window, TRUE);
    if (confirmed) {
        SetFocus(windows.folder_field);
        folder_of_item(list_selected(folder_list), browse_folder);
        SetWindowTextA(windows.folder_field, browse_folder);
    }
    ShowWindow(windows.browser_window, SW_HIDE);
}

static void draw_picture(HDC target, int x, int y, HBITMAP mask, HBITMAP picture)
{
    /* The mask clears the folder's shape to white (NOT source OR destination), the picture
     * is then laid into it (source AND destination); around the shape the fill stays. */
    memory_context memory(CreateCompatibleDC(target));
    selection shape(memory, mask);
    BitBlt(target, x, y, picture_size, picture_size, memory, 0, 0, MERGEPAINT);
    SelectObject(memory, picture);
    BitBlt(target, x, y, picture_size, picture_size, memory, 0, 0, SRCAND);
}

/* Every item is drawn whole, whatever the drawing action, without a focus rectangle. */
static LRESULT draw_item(const DRAWITEMSTRUCT *item)
{
    if ((int)item->itemID < 0)
        return 0;
    bool selected = (item->itemState & ODS_SELECTED) != 0;
    COLORREF fill = selected ? RGB(0, 0, 128) : RGB(255, 255, 255);
    SetBkColor(item->hDC, fill);
    SetTextColor(item->hDC, selected ? RGB(255, 255, 255) : RGB(0, 0, 0));
    FillRect(item->hDC, &item->rcItem, drawing_object<HBRUSH>(CreateSolidBrush(fill)));
    int depth;
    item_kind kind;
    const char *name = item_name((int)item->itemID, &depth, &kind);
    if (name != 0) {
        int x = item->rcItem.left + indent_step * depth;
        int y = item->rcItem.top + (layout.list_item_height - picture_size) / 2;
        const HBITMAP *bitmaps = windows.folder_bitmaps;
        if (kind == item_kind::open_chain)
            draw_picture(item->hDC, x, y, bitmaps[opened_folder_mask], bitmaps[opened_folder]);
        else
            draw_picture(item->hDC, x, y, bitmaps[closed_folder_mask], bitmaps[closed_folder]);
        TextOutA(item->hDC, x + text_offset, item->rcItem.top, name, (int)strlen(name));
    }
    return 1;
}

static constexpr handled_command commands[] = {
    {&browser.ok_button, BN_CLICKED, [] { close_browser(true); }},
    {&browser.cancel_button, BN_CLICKED, [] { close_browser(false); }},
    {&browser.list_window[drive_list], CBN_SELCHANGE, change_drive},
    {&browser.list_window[folder_list], LBN_DBLCLK, open_item},
};

/* The item height and the drawing concern the folder list only. */
static constexpr handled_message handled_messages[] = {
    {WM_CREATE, handle_create<create_controls>},
    {WM_SHOWWINDOW,
     [](HWND, WPARAM shown, LPARAM, LRESULT *result) {
         if (shown == 0)
             return 0;
         refresh_lists();
         *result = 0;
         return 1;
     }},
    {WM_COMMAND, handle_commands<commands>},
    {WM_MEASUREITEM,
     [](HWND, WPARAM id, LPARAM item, LRESULT *result) {
         if (id != folder_list_id)
             return 0;
         ((MEASUREITEMSTRUCT *)item)->itemHeight = (UINT)layout.list_item_height;
         *result = 1;
         return 1;
     }},
    {WM_DRAWITEM,
     [](HWND, WPARAM id, LPARAM item, LRESULT *result) {
         if (id != folder_list_id)
             return 0;
         *result = draw_item((const DRAWITEMSTRUCT *)item);
         return 1;
     }},
};

LRESULT CALLBACK browser_window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    return dispatch_message(handled_messages, table_size(handled_messages), window, message, wparam, lparam);
}

} // namespace qm::ui
