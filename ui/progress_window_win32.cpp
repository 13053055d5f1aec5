/* The progress window: one status line that the extraction run rewrites for every entry,
 * and Cancel, whose only effect is to raise cancel_flag. The run lets the click through
 * at the decoder's pumps and at its own message boxes. */
#include "extract/run_extraction.h"
#include "startup/user_texts.h"
#include "startup/windows_win32.h"
#include "ui/gdi_win32.h"
#include "ui/layout_units.h"

namespace qm::ui {

using namespace startup;
using namespace extract;

enum progress_control_id {
    progress_label_id = 1,
    cancel_button_id = 2
};

static HWND cancel_button;

static void create_controls(HWND window)
{
    const auto [unit_x, unit_y, list_item_height] = layout;
    window_context dc(window);
    windows.progress_label = make_window("static", NULL, WS_CHILD | WS_VISIBLE | SS_LEFT, 2, unit_y, 70 * unit_x,
                                         unit_y, window, progress_label_id, NULL);
    SIZE extent = text_extent(dc, cancel_button_text);
    cancel_button = make_window("button", cancel_button_text, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 30 * unit_x,
                                3 * unit_y, extent.cx + unit_x, 3 * extent.cy / 2, window, cancel_button_id, NULL);
}

static constexpr handled_command progress_commands[] = {
    {&cancel_button, BN_CLICKED, [] { extraction.cancel_flag = 1; }},
};

static constexpr handled_message progress_messages[] = {
    {WM_CREATE, handle_create<create_controls>},
    {WM_COMMAND, handle_commands<progress_commands>},
};

LRESULT CALLBACK progress_window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    return dispatch_message(progress_messages, table_size(progress_messages), window, message, wparam, lparam);
}

} // namespace qm::ui
