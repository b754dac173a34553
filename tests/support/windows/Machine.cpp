#include "Machine.h"

#include <windows.h>

#include <cstring>

bool RunsUnderWine() {
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

bool ThirtyTwoBitCodeRuns() {
    char value[8] = {};
    const DWORD length = GetEnvironmentVariableA("RUNS_32BIT_CODE", value, sizeof value);
    if (length > 0 && length < sizeof value) {
        return std::strcmp(value, "yes") == 0;
    }
    // Wine always has the folder, whether or not the kernel runs 32-bit
    // code; its sessions answer through the variable above.
    char folder[MAX_PATH];
    return sizeof(void*) == 4 || GetSystemWow64DirectoryA(folder, MAX_PATH) > 0;
}
