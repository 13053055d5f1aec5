/* Registers the three window classes and creates the three windows. The main window
 * measures the layout units while it is created; the two secondary windows, hidden and
 * owned by it, are sized and centred on the screen in those units. */
#include "startup/user_texts.h"
#include "startup/windows_win32.h"
#include "ui/browser_window_win32.h"
#include "ui/layout_units.h"

namespace qm::ui {

LRESULT CALLBACK main_window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK progress_window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

} // namespace qm::ui

namespace qm::startup {

using namespace ui;

/* The class background in the menu colour: Win32 takes a colour index plus one. */
static HBRUSH menu_colour_brush(void)
{
    return (HBRUSH)(COLOR_MENU + 1);
}

/* The two secondary classes differ only in their procedure; a failed registration ends
 * the program without a word. */
static void register_secondary_class(const char *name, WNDPROC procedure)
{
    WNDCLASSA secondary = {};
    secondary.lpfnWndProc = procedure;
    secondary.hInstance = windows.program_instance;
    secondary.hIcon = LoadIconA(windows.program_instance, "main_icon");
    secondary.hCursor = LoadCursorA(NULL, (LPCSTR)IDC_ARROW);
    secondary.hbrBackground = menu_colour_brush();
    secondary.lpszClassName = name;
    if (!RegisterClassA(&secondary))
        ExitProcess(0);
}

/* A window of units_wide x units_high, centred across the screen, centred down it as if
 * it were units_centred high. */
static HWND make_centred_window(const char *class_name, const char *text, const RECT *desktop,
                                int units_wide, int units_high, int units_centred)
{
    int width = units_wide * layout.unit_x, height = units_high * layout.unit_y;
    return make_window(class_name, text, WS_CAPTION, (desktop->right - width) / 2,
                       (desktop->bottom - units_centred * layout.unit_y) / 2, width, height, windows.main_window, 0,
                       NULL);
}

void set_up_windows(void)
{
    WNDCLASSEXA main_class = {};
    main_class.cbSize = sizeof main_class;
    main_class.lpfnWndProc = main_window_procedure;
    main_class.hInstance = windows.program_instance;
    main_class.hIcon = LoadIconA(windows.program_instance, "main_icon");
    main_class.hIconSm = main_class.hIcon;
    main_class.hCursor = LoadCursorA(NULL, (LPCSTR)IDC_ARROW);
    main_class.hbrBackground = menu_colour_brush();
    main_class.lpszClassName = "core_gui";
    if (!RegisterClassExA(&main_class))
        ExitProcess(0);
    windows.main_window = make_window("core_gui", title_text, WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, CW_USEDEFAULT,
                                      CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, NULL, 0, NULL);

    RECT desktop;
    register_secondary_class("progress_window", progress_window_procedure);
    GetWindowRect(GetDesktopWindow(), &desktop);
    /* Centred on 8 units while 7 high: half a line above the middle. */
    windows.progress_window = make_centred_window("progress_window", progress_title_text, &desktop, 70, 7, 8);
    register_secondary_class("refer_window", browser_window_procedure);
    windows.browser_window = make_centred_window("refer_window", browser_title_text, &desktop, 40, 17, 17);
}

void load_folder_bitmaps(void)
{
    static const char *const names[folder_bitmap_count] = {"closed_folder", "closed_folder_mask",
                                                           "opened_folder", "opened_folder_mask"};
    for (int i = 0; i < folder_bitmap_count; i++)
        windows.folder_bitmaps[i] = LoadBitmapA(windows.program_instance, names[i]);
}

} // namespace qm::startup
