/* The stub's entry: window set-up, the self-check, the bitmaps, the message loop, the end. */
#include "startup/host.h"
#include "startup/self_check.h"
#include "startup/windows_win32.h"

namespace qm::startup {

void set_up_windows(void);
void load_folder_bitmaps(void);

/* A stub is mostly started from a downloads folder, which may hold any DLL. From here on a
 * DLL loaded by name, by the system on the stub's behalf too, comes from the system folder
 * only, never from the stub's folder or the current one. Windows without
 * SetDefaultDllDirectories (7 and Vista before update KB2533623) keeps its search order. */
static void restrict_dll_search(void)
{
    typedef BOOL(WINAPI * set_default_dll_directories)(DWORD);
    set_default_dll_directories set = (set_default_dll_directories)(void (*)(void))GetProcAddress(
        GetModuleHandleA("kernel32.dll"), "SetDefaultDllDirectories");
    if (set != NULL)
        set(LOAD_LIBRARY_SEARCH_SYSTEM32);
}

extern "C" void stub_entry(void)
{
    restrict_dll_search();
    windows.program_instance = GetModuleHandleA(NULL);
    set_up_windows();

    char own_path[261];
    DWORD length = GetModuleFileNameA(NULL, own_path, sizeof own_path);
    if (length >= sizeof own_path)
        length = sizeof own_path - 1;
    own_path[length] = '\0';
    self_check(own_path);

    load_folder_bitmaps();
    ShowWindow(windows.main_window, SW_SHOW);
    UpdateWindow(windows.main_window);

    MSG message;
    while (GetMessageA(&message, NULL, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    release_bitmaps();
    host_end_process((int)message.wParam);
}

} // namespace qm::startup
