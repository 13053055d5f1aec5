/* The test driver: starts one program under test, finds its windows and message boxes,
 * checks their state and presses their buttons, the way a user would.
 *
 * Commands come one per line on standard input (see the table commands). Texts are
 * given and printed as hex bytes in the ANSI code page (932 under the tests' locale), "-"
 * for an empty text. Windows are named by class and looked up among the top-level windows
 * of the program under test only, so several drivers may run side by side. A control is
 * named by its window's class and its child id; id 0 names the window itself.
 *
 * Every check waits until it holds or the time runs out (30 s unless "timeout" says
 * otherwise), so nothing depends on the machine's speed. The first failed check ends the
 * program under test and the driver, with exit code 1. */
#include <windows.h>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>
#include "ui/gdi_win32.h"

using namespace qm::ui;

/* The longest text read from or written to a window, its terminator included. */
constexpr int text_limit = 16384;

static PROCESS_INFORMATION child;
static bool child_started;
static DWORD wait_limit = 30000;
static int line_number;
static HWND current_box;

[[noreturn]] static void fail(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    fprintf(stderr, "driver: line %d: ", line_number);
    vfprintf(stderr, format, args);
    fputc('\n', stderr);
    va_end(args);
    if (child_started && WaitForSingleObject(child.hProcess, 0) == WAIT_TIMEOUT)
        TerminateProcess(child.hProcess, 99);
    exit(1);
}

/* Waits until holds() is true; whether it was within the time limit. */
template <typename condition>
static bool wait_until(condition holds)
{
    DWORD start = GetTickCount();
    for (;;) {
        if (holds())
            return true;
        if (GetTickCount() - start > wait_limit)
            return false;
        Sleep(15);
    }
}

/* ---- texts as hex ---- */

static std::string to_hex(std::string_view text)
{
    static const char digits[] = "0123456789abcdef";
    if (text.empty())
        return "-";
    std::string hex;
    for (unsigned char c : text) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

static std::string from_hex(const char *hex)
{
    if (strcmp(hex, "-") == 0)
        return "";
    size_t n = strlen(hex);
    if (n % 2 != 0 || n / 2 >= text_limit)
        fail("bad hex text %s", hex);
    std::string text;
    for (size_t i = 0; i < n; i += 2) {
        unsigned value;
        if (sscanf(hex + i, "%2x", &value) != 1)
            fail("bad hex text %s", hex);
        text += (char)value;
    }
    return text;
}

/* ---- finding windows ---- */

struct window_search {
    const char *class_name;
    bool visible_only;
    HWND found;
};

static BOOL CALLBACK match_window(HWND window, LPARAM parameter)
{
    window_search *search = reinterpret_cast<window_search *>(parameter);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process != child.dwProcessId)
        return TRUE;
    char name[64];
    GetClassNameA(window, name, sizeof name);
    if (strcmp(name, search->class_name) != 0)
        return TRUE;
    if (search->visible_only && !IsWindowVisible(window))
        return TRUE;
    search->found = window;
    return FALSE;
}

static HWND find_window(const char *class_name, bool visible_only)
{
    window_search search = {class_name, visible_only, NULL};
    EnumWindows(match_window, (LPARAM)&search);
    return search.found;
}

static HWND window_of(const char *class_name)
{
    if (!wait_until([&] { return find_window(class_name, false) != NULL; }))
        fail("no window of class %s", class_name);
    return find_window(class_name, false);
}

/* A window exists before its creation handler has made its controls: wait for them. */
static HWND control_of(const char *class_name, const char *id_text)
{
    HWND window = window_of(class_name);
    int id = atoi(id_text);
    if (id == 0)
        return window;
    if (!wait_until([&] { return GetDlgItem(window, id) != NULL; }))
        fail("%s has no control %d", class_name, id);
    return GetDlgItem(window, id);
}

static std::string text_of(HWND window)
{
    std::string text(text_limit, '\0');
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutA(window, WM_GETTEXT, text_limit, (LPARAM)text.data(), SMTO_NORMAL, wait_limit, &length))
        fail("window %p does not answer WM_GETTEXT", (void *)window);
    text.resize(length);
    return text;
}

/* ---- checks that wait ---- */

static void check_text(const char *class_name, const char *id, const char *hex, bool prefix_only)
{
    HWND window = control_of(class_name, id);
    std::string expected = from_hex(hex);
    auto matches = [&] {
        std::string actual = text_of(window);
        return prefix_only ? actual.starts_with(expected) : actual == expected;
    };
    if (!wait_until(matches))
        fail("text of %s %s is %s, not %s%s", class_name, id, to_hex(text_of(window)).c_str(), hex,
             prefix_only ? "..." : "");
}

static bool is_zero_or_one(const char *s)
{
    return strcmp(s, "0") == 0 || strcmp(s, "1") == 0;
}

/* COMMAND CLASS ID 0|1: the state of a control, as state() tells it, is the one given. */
static void check_state(std::span<char *const> args, bool (*state)(HWND))
{
    if (!is_zero_or_one(args[3]))
        fail("%s wants 0 or 1", args[0]);
    HWND window = control_of(args[1], args[2]);
    bool expected = atoi(args[3]) != 0;
    if (!wait_until([&] { return state(window) == expected; }))
        fail("%s %s is %s%s", args[1], args[2], expected ? "not " : "", args[0]);
}

/* The rectangle of a window: a control's in its parent's client area, a top-level
 * window's outer one on the screen. */
static RECT rect_of(HWND window)
{
    RECT r;
    GetWindowRect(window, &r);
    HWND parent = (GetWindowLongA(window, GWL_STYLE) & WS_CHILD) ? GetParent(window) : NULL;
    if (parent != NULL)
        MapWindowPoints(NULL, parent, (POINT *)&r, 2);
    return r;
}

static bool check_rect(const char *what, HWND window, int x, int y, int width, int height)
{
    RECT r = rect_of(window);
    bool ok = r.left == x && r.top == y && r.right - r.left == width && r.bottom - r.top == height;
    printf("%-16s %5ld %5ld %5ld %5ld%s", what, r.left, r.top, r.right - r.left, r.bottom - r.top,
           ok ? "\n" : "");
    if (!ok)
        printf("   expected %d %d %d %d\n", x, y, width, height);
    return ok;
}

/* ---- message boxes ---- */

static const struct {
    const char *name;
    int id;
} box_buttons[] = {{"ok", IDOK},         {"yes", IDYES},         {"no", IDNO},      {"cancel", IDCANCEL},
                   {"abort", IDABORT},   {"retry", IDRETRY},     {"ignore", IDIGNORE}};

static int button_id(const char *name)
{
    for (const auto &button : box_buttons)
        if (strcmp(button.name, name) == 0)
            return button.id;
    fail("unknown button %s", name);
}

/* The visible buttons of a box, as names joined by '+', in the order of box_buttons. */
static std::string buttons_of(HWND box)
{
    std::string names;
    for (const auto &button : box_buttons) {
        HWND control = GetDlgItem(box, button.id);
        if (control != NULL && IsWindowVisible(control)) {
            if (!names.empty())
                names += "+";
            names += button.name;
        }
    }
    return names;
}

static bool box_is_up()
{
    current_box = find_window("#32770", true);
    return current_box != NULL;
}

static void check_box(const char *owner, const char *buttons, const char *hex)
{
    if (!wait_until(box_is_up))
        fail("no message box");
    HWND label = GetDlgItem(current_box, 0xFFFF);
    std::string text = label != NULL ? text_of(label) : "";
    std::string actual_hex = to_hex(text);
    printf("box %s\n", actual_hex.c_str());
    if (text != from_hex(hex))
        fail("message box text is %s, not %s", actual_hex.c_str(), hex);

    std::string present = buttons_of(current_box);
    if (present != buttons)
        fail("message box buttons are %s, not %s", present.c_str(), buttons);

    HWND actual_owner = GetWindow(current_box, GW_OWNER);
    if (strcmp(owner, "none") == 0) {
        if (actual_owner != NULL)
            fail("message box has an owner");
    } else if (actual_owner != window_of(owner)) {
        fail("message box is not owned by the %s window", owner);
    }
}

static void answer_box(const char *name)
{
    if (current_box == NULL && !wait_until(box_is_up))
        fail("no message box to answer");
    int id = button_id(name);
    HWND button = GetDlgItem(current_box, id);
    if (button == NULL)
        fail("message box has no button %s", name);
    PostMessageA(current_box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)button);
    HWND box = current_box;
    if (!wait_until([box] { return !IsWindow(box) || !IsWindowVisible(box); }))
        fail("message box stays after %s", name);
    current_box = NULL;
}

/* ---- the layout, computed from the system font as measured here ---- */

/* The layout units of the system font: average character width, height with the
 * external leading. */
struct font_units {
    int x, y;
};

/* The units of the font selected into the screen's context, printed with the screen's
 * resolution in dots per inch. */
static font_units measure_units(HDC screen)
{
    TEXTMETRICA metrics;
    GetTextMetricsA(screen, &metrics);
    font_units units = {metrics.tmAveCharWidth, metrics.tmHeight + metrics.tmExternalLeading};
    printf("dpi %d unit_x %d unit_y %d\n", GetDeviceCaps(screen, LOGPIXELSY), units.x, units.y);
    return units;
}

/* What the layout is computed from: the units and the extents of the controls' texts. */
struct measured_font {
    font_units unit;
    SIZE message, password, folder, browse, cancel, drive, folders;
};

/* The system font on the screen, which must have the given resolution in dots per inch
 * (the screen's is the same for every program). */
static measured_font measure_system_font(int dpi)
{
    window_context screen(NULL);
    selection system_font(screen, GetStockObject(SYSTEM_FONT));
    font_units unit = measure_units(screen);
    if (GetDeviceCaps(screen, LOGPIXELSY) != dpi)
        fail("the screen does not have %d dots per inch", dpi);
    return {unit,
            text_extent(screen, "メッセージ"),
            text_extent(screen, "パスワード"),
            text_extent(screen, "解凍するフォルダ"),
            text_extent(screen, "参照..."),
            text_extent(screen, "キャンセル"),
            text_extent(screen, "ドライブ"),
            text_extent(screen, "フォルダ")};
}

/* No two controls of the window overlap. */
static bool check_no_overlap(const char *what, HWND window)
{
    bool ok = true;
    for (HWND a = GetWindow(window, GW_CHILD); a != NULL; a = GetWindow(a, GW_HWNDNEXT))
        for (HWND b = GetWindow(a, GW_HWNDNEXT); b != NULL; b = GetWindow(b, GW_HWNDNEXT)) {
            RECT ra = rect_of(a), rb = rect_of(b), both;
            if (IntersectRect(&both, &ra, &rb)) {
                printf("%s: controls %d and %d overlap\n", what, GetDlgCtrlID(a), GetDlgCtrlID(b));
                ok = false;
            }
        }
    return ok;
}

/* Every window and control where the units of the system font put it, and no controls
 * overlapping, at the given resolution in dots per inch. */
static void check_layout(int dpi)
{
    const measured_font font = measure_system_font(dpi);
    const auto [ux, uy] = font.unit;
    const SIZE &message = font.message, &password = font.password, &folder = font.folder;
    const SIZE &browse = font.browse, &cancel = font.cancel, &drive = font.drive, &folders = font.folders;

    RECT desktop;
    GetWindowRect(GetDesktopWindow(), &desktop);
    HWND main = window_of("core_gui"), progress = window_of("progress_window");
    HWND browser = window_of("refer_window");
    RECT main_rect = rect_of(main);
    int bw = browse.cx + ux, bh = 3 * browse.cy / 2;
    bool ok = true;
    ok &= check_rect("main_window", main, main_rect.left, main_rect.top, 70 * ux, 20 * uy);
    ok &= check_rect("message_label", GetDlgItem(main, 4), 1, 1, message.cx, message.cy);
    ok &= check_rect("password_label", GetDlgItem(main, 5), 1, 16 * uy, password.cx, password.cy);
    ok &= check_rect("folder_label", GetDlgItem(main, 6), 1, 13 * uy, folder.cx, folder.cy);
    ok &= check_rect("extract_button", GetDlgItem(main, 3), 60 * ux, 17 * uy - uy / 4, bw, bh);
    ok &= check_rect("browse_button", GetDlgItem(main, 8), 60 * ux, 14 * uy - uy / 4, bw, bh);
    ok &= check_rect("message_view", GetDlgItem(main, 1), ux - 2, 3 * uy / 2 - 2, 67 * ux, 11 * uy);
    ok &= check_rect("password_field", GetDlgItem(main, 2), ux - 2, 17 * uy, 57 * ux + 4, uy);
    ok &= check_rect("folder_field", GetDlgItem(main, 7), ux - 2, 14 * uy, 57 * ux + 4, uy);
    ok &= check_rect("progress_window", progress, (desktop.right - 70 * ux) / 2,
                     (desktop.bottom - 8 * uy) / 2, 70 * ux, 7 * uy);
    ok &= check_rect("progress_label", GetDlgItem(progress, 1), 2, uy, 70 * ux, uy);
    ok &= check_rect("cancel_button", GetDlgItem(progress, 2), 30 * ux, 3 * uy, cancel.cx + ux,
                     3 * cancel.cy / 2);
    ok &= check_rect("refer_window", browser, (desktop.right - 40 * ux) / 2, (desktop.bottom - 17 * uy) / 2,
                     40 * ux, 17 * uy);
    ok &= check_rect("ok_button", GetDlgItem(browser, 1), 10 * ux, 14 * uy, cancel.cx + ux, 3 * cancel.cy / 2);
    ok &= check_rect("browser_cancel", GetDlgItem(browser, 2), 25 * ux, 14 * uy, cancel.cx + ux,
                     3 * cancel.cy / 2);
    ok &= check_rect("drive_label", GetDlgItem(browser, 3), 2, 0, drive.cx, drive.cy);
    ok &= check_rect("folder_caption", GetDlgItem(browser, 5), 2, 3 * uy, folders.cx, folders.cy);
    /* A list box shrinks to whole items below its given height; a drop-down list is as
     * high as its selection field (the given height is its list's). */
    RECT folders_rect = rect_of(GetDlgItem(browser, 6)), drives = rect_of(GetDlgItem(browser, 4));
    int list_height = folders_rect.bottom - folders_rect.top;
    ok &= check_rect("folder_list", GetDlgItem(browser, 6), ux, 4 * uy, 37 * ux,
                     list_height <= 9 * uy ? list_height : 9 * uy);
    ok &= check_rect("drive_list", GetDlgItem(browser, 4), ux, uy, 37 * ux, drives.bottom - drives.top);
    ok &= check_no_overlap("main_window", main) & check_no_overlap("progress_window", progress) &
          check_no_overlap("refer_window", browser);
    if (!ok)
        fail("layout differs");
}

/* ---- list boxes and combo boxes ---- */

enum list_operation { list_count, list_text_length, list_text, list_selection, list_select, list_operations };
static const UINT list_box_messages[list_operations] = {LB_GETCOUNT, LB_GETTEXTLEN, LB_GETTEXT, LB_GETCURSEL,
                                                        LB_SETCURSEL};
static const UINT combo_box_messages[list_operations] = {CB_GETCOUNT, CB_GETLBTEXTLEN, CB_GETLBTEXT,
                                                         CB_GETCURSEL, CB_SETCURSEL};

static bool is_combo_box(HWND control)
{
    char name[32];
    GetClassNameA(control, name, sizeof name);
    return _stricmp(name, "ComboBox") == 0;
}

/* The list messages go as Unicode: Wine hands the texts of an ANSI list to another
 * process as UTF-16 even for the ANSI messages, so they are converted back here. */
static LRESULT send_list(HWND control, list_operation operation, WPARAM wparam, LPARAM lparam)
{
    const UINT *messages = is_combo_box(control) ? combo_box_messages : list_box_messages;
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(control, messages[operation], wparam, lparam, SMTO_NORMAL, wait_limit, &result))
        fail("list %p does not answer", (void *)control);
    return (LRESULT)result;
}

/* The text of entry index in the ANSI code page; none when there is no such entry. */
static std::optional<std::string> list_item(HWND control, int index)
{
    LRESULT length = send_list(control, list_text_length, (WPARAM)index, 0);
    if (length < 0 || length >= text_limit)
        return std::nullopt;
    std::vector<WCHAR> wide(text_limit);
    length = send_list(control, list_text, (WPARAM)index, (LPARAM)wide.data());
    if (length < 0)
        return std::nullopt;
    std::string text(text_limit, '\0');
    text.resize(WideCharToMultiByte(CP_ACP, 0, wide.data(), (int)length, text.data(), text_limit - 1, NULL, NULL));
    return text;
}

/* The list holds exactly the texts given in hex, in order. */
static bool items_match(HWND control, std::span<char *const> hex)
{
    if (send_list(control, list_count, 0, 0) != (LRESULT)hex.size())
        return false;
    for (size_t i = 0; i < hex.size(); i++)
        if (list_item(control, (int)i) != from_hex(hex[i]))
            return false;
    return true;
}

static void print_items(HWND control)
{
    LRESULT count = send_list(control, list_count, 0, 0);
    for (LRESULT i = 0; i < count; i++)
        printf("item %d %s\n", (int)i, to_hex(list_item(control, (int)i).value_or("")).c_str());
}

/* ---- screenshots ---- */

/* The whole screen as 24-bit bottom-up rows. */
static std::vector<char> grab_screen(BITMAPINFOHEADER *info)
{
    int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    *info = {sizeof *info, width, height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    window_context screen(NULL);
    memory_context memory(CreateCompatibleDC(screen));
    void *pixels = NULL;
    drawing_object<HBITMAP> picture(CreateDIBSection(screen, (BITMAPINFO *)info, DIB_RGB_COLORS, &pixels, NULL, 0));
    if (picture == NULL)
        fail("no bitmap for the screenshot");
    {
        selection into_memory(memory, picture);
        BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY);
        GdiFlush();
    }
    size_t size = (((size_t)width * 3 + 3) & ~(size_t)3) * (size_t)height;
    return std::vector<char>(static_cast<char *>(pixels), static_cast<char *>(pixels) + size);
}

/* Writes the screen as a BMP file once two grabs 150 ms apart agree: another process
 * paints in its own time, so a single grab may catch a window half drawn. */
static void write_screenshot(const char *path)
{
    BITMAPINFOHEADER info;
    std::vector<char> pixels = grab_screen(&info);
    for (int tries = 0; tries < 100; tries++) {
        Sleep(150);
        std::vector<char> previous = std::move(pixels);
        pixels = grab_screen(&info);
        if (pixels == previous)
            break;
    }
    DWORD size = (DWORD)pixels.size();
    BITMAPFILEHEADER file = {0x4D42, (DWORD)(sizeof file + sizeof info + size), 0, 0, sizeof file + sizeof info};
    FILE *out = fopen(path, "wb");
    if (out == NULL || fwrite(&file, sizeof file, 1, out) != 1 || fwrite(&info, sizeof info, 1, out) != 1 ||
        fwrite(pixels.data(), 1, size, out) != size || fclose(out) != 0)
        fail("cannot write %s", path);
}

/* ---- the program under test ---- */

static void start_program(const char *path, const char *folder)
{
    char command[MAX_PATH + 3];
    snprintf(command, sizeof command, "\"%s\"", path);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    if (!CreateProcessA(path, command, NULL, NULL, FALSE, 0, NULL, folder, &startup, &child))
        fail("cannot start %s in %s: error %lu", path, folder, GetLastError());
    child_started = true;
}

static void expect_exit(int code)
{
    if (WaitForSingleObject(child.hProcess, wait_limit) != WAIT_OBJECT_0)
        fail("the program did not end");
    DWORD actual = 0;
    GetExitCodeProcess(child.hProcess, &actual);
    printf("exit %lu\n", actual);
    if ((int)actual != code)
        fail("exit code %lu, not %d", actual, code);
    child_started = false;
}

static GUITHREADINFO gui_of_child()
{
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(child.dwThreadId, &info);
    return info;
}

static void check_focus(const char *class_name, const char *id)
{
    HWND control = control_of(class_name, id);
    if (!wait_until([control] { return gui_of_child().hwndFocus == control; })) {
        GUITHREADINFO info = gui_of_child();
        char focus[64] = "none", active[64] = "none";
        if (info.hwndFocus != NULL)
            GetClassNameA(info.hwndFocus, focus, sizeof focus);
        if (info.hwndActive != NULL)
            GetClassNameA(info.hwndActive, active, sizeof active);
        fail("the focus is not in %s %s but in %s %d (active window %s)", class_name, id, focus,
             info.hwndFocus != NULL ? GetDlgCtrlID(info.hwndFocus) : 0, active);
    }
}

/* Wine ends its desktop process when the last program that uses it ends, and starting it
 * again takes a second or more on a busy machine. A hidden window held by a program that
 * never ends keeps it open for the whole run. */
static void hold_desktop()
{
    CreateWindowExA(0, "static", "", 0, 0, 0, 1, 1, NULL, NULL, GetModuleHandleA(NULL), NULL);
    MSG message;
    while (GetMessageA(&message, NULL, 0, 0) > 0)
        DispatchMessageA(&message);
}

/* ---- the commands ---- */

/* The words of a command line: the command, then its arguments. */
using arguments = std::span<char *const>;

struct command {
    const char *name;
    int fewest, most; /* arguments */
    const char *usage;
    void (*run)(arguments args);
};

static const command commands[] = {
    {"start", 2, 2, "EXE FOLDER", [](arguments a) { start_program(a[1], a[2]); }},
    /* timeout MS: the limit of every later wait */
    {"timeout", 1, 1, "MS", [](arguments a) { wait_limit = (DWORD)atoi(a[1]); }},
    {"sleep", 1, 1, "MS", [](arguments a) { Sleep((DWORD)atoi(a[1])); }},
    /* window CLASS: waits until it exists */
    {"window", 1, 1, "CLASS", [](arguments a) { window_of(a[1]); }},
    {"visible", 2, 2, "CLASS 0|1",
     [](arguments a) {
         bool expected = atoi(a[2]) != 0;
         if (!wait_until([&] { return (find_window(a[1], true) != NULL) == expected; }))
             fail("window %s is %s", a[1], expected ? "not visible" : "visible");
     }},
    {"text", 3, 3, "CLASS ID HEX", [](arguments a) { check_text(a[1], a[2], a[3], false); }},
    {"text_starts", 3, 3, "CLASS ID HEX", [](arguments a) { check_text(a[1], a[2], a[3], true); }},
    {"enabled", 3, 3, "CLASS ID 0|1",
     [](arguments a) { check_state(a, [](HWND window) { return IsWindowEnabled(window) != 0; }); }},
    /* shown: a control's own visibility bit; its parent may still be hidden */
    {"shown", 3, 3, "CLASS ID 0|1",
     [](arguments a) {
         check_state(a, [](HWND window) { return (GetWindowLongA(window, GWL_STYLE) & WS_VISIBLE) != 0; });
     }},
    {"rect", 6, 6, "CLASS ID X Y W H",
     [](arguments a) {
         if (!check_rect(a[2], control_of(a[1], a[2]), atoi(a[3]), atoi(a[4]), atoi(a[5]), atoi(a[6])))
             fail("rectangle differs");
     }},
    /* print CLASS ID: its text in hex */
    {"print", 2, 2, "CLASS ID", [](arguments a) { printf("%s\n", to_hex(text_of(control_of(a[1], a[2]))).c_str()); }},
    {"settext", 3, 3, "CLASS ID HEX",
     [](arguments a) {
         std::string text = from_hex(a[3]);
         DWORD_PTR result;
         if (!SendMessageTimeoutA(control_of(a[1], a[2]), WM_SETTEXT, 0, (LPARAM)text.c_str(), SMTO_NORMAL,
                                  wait_limit, &result))
             fail("WM_SETTEXT not answered");
     }},
    /* click CLASS ID [NOTIFICATION]: posted, as a box may open */
    {"click", 2, 3, "CLASS ID [NOTIFICATION]",
     [](arguments a) {
         HWND control = control_of(a[1], a[2]);
         WORD code = a.size() == 4 ? (WORD)atoi(a[3]) : BN_CLICKED;
         PostMessageA(GetParent(control), WM_COMMAND, MAKEWPARAM(atoi(a[2]), code), (LPARAM)control);
     }},
    /* close CLASS: as the caption's close box does */
    {"close", 1, 1, "CLASS", [](arguments a) { PostMessageA(window_of(a[1]), WM_SYSCOMMAND, SC_CLOSE, 0); }},
    /* box OWNER BUTTONS HEX: OWNER a class or none */
    {"box", 3, 3, "OWNER|none BUTTONS HEX", [](arguments a) { check_box(a[1], a[2], a[3]); }},
    /* answer BUTTON: presses it on the box just checked */
    {"answer", 1, 1, "ok|cancel|yes|no", [](arguments a) { answer_box(a[1]); }},
    {"nobox", 0, 0, "",
     [](arguments) {
         if (box_is_up())
             fail("a message box is up");
     }},
    /* focus CLASS ID: the keyboard focus is there */
    {"focus", 2, 2, "CLASS ID", [](arguments a) { check_focus(a[1], a[2]); }},
    /* post CLASS MESSAGE COUNT: COUNT plain messages, no parameters */
    {"post", 3, 3, "CLASS MESSAGE COUNT",
     [](arguments a) {
         HWND window = window_of(a[1]);
         for (int i = atoi(a[3]); i > 0; i--)
             PostMessageA(window, (UINT)strtoul(a[2], NULL, 0), 0, 0);
     }},
    /* Messages posted between suspend and resume reach the program's queue in one piece,
     * before it can act on the first of them. */
    {"suspend", 0, 0, "",
     [](arguments) {
         if (SuspendThread(child.hThread) == (DWORD)-1)
             fail("cannot suspend the program");
     }},
    {"resume", 0, 0, "",
     [](arguments) {
         if (ResumeThread(child.hThread) == (DWORD)-1)
             fail("cannot resume the program");
     }},
    /* where CLASS: prints the outer rectangle, x y width height */
    {"where", 1, 1, "CLASS",
     [](arguments a) {
         RECT r = rect_of(window_of(a[1]));
         printf("where %s %ld %ld %ld %ld\n", a[1], r.left, r.top, r.right - r.left, r.bottom - r.top);
     }},
    /* raise CLASS: to the top (Wine without a window manager does not keep owned windows
     * above their owner) */
    {"raise", 1, 1, "CLASS",
     [](arguments a) {
         SetWindowPos(window_of(a[1]), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
     }},
    /* style CLASS ID MASK VALUE: style bits under MASK */
    {"style", 4, 4, "CLASS ID MASK VALUE",
     [](arguments a) {
         DWORD style = (DWORD)GetWindowLongA(control_of(a[1], a[2]), GWL_STYLE);
         DWORD mask = strtoul(a[3], NULL, 0), value = strtoul(a[4], NULL, 0);
         if ((style & mask) != value)
             fail("style of %s %s is %08lx, under %08lx not %08lx", a[1], a[2], style, mask, value);
     }},
    /* say WORD: prints it, so a script can tell how far the driver got */
    {"say", 1, 1, "WORD", [](arguments a) { printf("%s\n", a[1]); }},
    /* hold: keeps the desktop open until Wine is stopped */
    {"hold", 0, 0, "", [](arguments) { hold_desktop(); }},
    /* units: prints the resolution and the layout units */
    {"units", 0, 0, "",
     [](arguments) {
         window_context screen(NULL);
         selection system_font(screen, GetStockObject(SYSTEM_FONT));
         measure_units(screen);
     }},
    {"layout", 1, 1, "DPI", [](arguments a) { check_layout(atoi(a[1])); }},
    /* items CLASS ID HEX...: a list holds exactly these texts */
    {"items", 2, 15, "CLASS ID HEX...",
     [](arguments a) {
         HWND control = control_of(a[1], a[2]);
         if (!wait_until([&] { return items_match(control, a.subspan(3)); })) {
             print_items(control);
             fail("%s %s holds other items", a[1], a[2]);
         }
     }},
    /* selected CLASS ID INDEX: the selected entry, -1 none */
    {"selected", 3, 3, "CLASS ID INDEX",
     [](arguments a) {
         HWND control = control_of(a[1], a[2]);
         LRESULT expected = atoi(a[3]);
         if (!wait_until([&] { return send_list(control, list_selection, 0, 0) == expected; }))
             fail("%s %s has entry %d selected, not %d", a[1], a[2], (int)send_list(control, list_selection, 0, 0),
                  (int)expected);
     }},
    /* select CLASS ID INDEX: as a single click does, unnotified */
    {"select", 3, 3, "CLASS ID INDEX",
     [](arguments a) { send_list(control_of(a[1], a[2]), list_select, (WPARAM)atoi(a[3]), 0); }},
    /* select_prefix CLASS ID HEX: the first entry so begun */
    {"select_prefix", 3, 3, "CLASS ID HEX",
     [](arguments a) {
         HWND control = control_of(a[1], a[2]);
         std::string text = from_hex(a[3]);
         DWORD_PTR result = 0;
         SendMessageTimeoutA(control, is_combo_box(control) ? CB_SELECTSTRING : LB_SELECTSTRING, (WPARAM)-1,
                             (LPARAM)text.c_str(), SMTO_NORMAL, wait_limit, &result);
         if ((LRESULT)result < 0)
             fail("%s %s has no entry beginning with %s", a[1], a[2], a[3]);
     }},
    /* item_rect CLASS ID INDEX: a list box item on the screen */
    {"item_rect", 3, 3, "CLASS ID INDEX",
     [](arguments a) {
         HWND control = control_of(a[1], a[2]);
         DWORD_PTR height = 0, top = 0;
         SendMessageTimeoutA(control, LB_GETITEMHEIGHT, 0, 0, SMTO_NORMAL, wait_limit, &height);
         SendMessageTimeoutA(control, LB_GETTOPINDEX, 0, 0, SMTO_NORMAL, wait_limit, &top);
         RECT client;
         GetClientRect(control, &client);
         POINT origin = {0, (LONG)((atoi(a[3]) - (int)top) * (int)height)};
         ClientToScreen(control, &origin);
         printf("item_rect %ld %ld %ld %d\n", origin.x, origin.y, client.right, (int)height);
     }},
    /* shot CLASS FILE: the screen, that window painted first */
    {"shot", 2, 2, "CLASS FILE",
     [](arguments a) {
         HWND window = window_of(a[1]);
         /* Painting a window of another process waits until it has painted. */
         RedrawWindow(window, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
         write_screenshot(a[2]);
         RECT r;
         GetWindowRect(window, &r);
         printf("shot %ld %ld %ld %ld\n", r.left, r.top, r.right - r.left, r.bottom - r.top);
     }},
    /* exit CODE: waits for the end */
    {"exit", 1, 1, "CODE", [](arguments a) { expect_exit(atoi(a[1])); }},
};

static void run_command(arguments args)
{
    for (const command &c : commands) {
        if (strcmp(c.name, args[0]) != 0)
            continue;
        int count = (int)args.size() - 1;
        if (count < c.fewest || count > c.most)
            fail("usage: %s %s", c.name, c.usage);
        c.run(args);
        return;
    }
    fail("unknown command %s", args[0]);
}

int main()
{
    static char line[2 * text_limit + 256];
    /* Pixels as the stub, which is aware of the system's resolution, sees them. */
    SetProcessDPIAware();
    while (fgets(line, sizeof line, stdin) != NULL) {
        line_number++;
        char *words[16];
        size_t count = 0;
        for (char *token = strtok(line, " \t\r\n"); token != NULL && count < 16; token = strtok(NULL, " \t\r\n"))
            words[count++] = token;
        if (count == 0 || words[0][0] == '#')
            continue;
        run_command(arguments(words, count));
        fflush(stdout);
    }
    if (child_started && WaitForSingleObject(child.hProcess, 0) == WAIT_TIMEOUT)
        fail("the program is still running at the end of the commands");
    return 0;
}
