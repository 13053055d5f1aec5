/* A DLL planted beside a stub under the name of a system DLL: when it is loaded it writes
 * the path of the program that loaded it into planted.txt in its own folder, so that a
 * test can see that the stub took it. */
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE dll, DWORD reason, LPVOID)
{
    if (reason != DLL_PROCESS_ATTACH)
        return TRUE;
    char marker[MAX_PATH + 16], program[MAX_PATH];
    DWORD length = GetModuleFileNameA(dll, marker, MAX_PATH);
    while (length > 0 && marker[length - 1] != '\\')
        length--;
    lstrcpyA(marker + length, "planted.txt");
    DWORD program_length = GetModuleFileNameA(NULL, program, sizeof program), written;
    HANDLE file = CreateFileA(marker, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file != INVALID_HANDLE_VALUE) {
        WriteFile(file, program, program_length, &written, NULL);
        CloseHandle(file);
    }
    return TRUE;
}
