/*
 * A test program with a known outcome, for the pack runner's own test:
 * built once per outcome (OUTCOME_PASS, _FAIL, _SKIP, _HANG).
 *
 * The passing one leaves a file in its folder and in TEMP, which the runner
 * must remove. The hanging one starts a copy of itself that hangs too, and
 * names both, and the runner above them, so that the test can tell the whole
 * tree was ended.
 */
#include <windows.h>
#include <tlhelp32.h>
#include <stdio.h>

#if defined(OUTCOME_HANG)
static DWORD parent_id(void) {
    PROCESSENTRY32 entry;
    DWORD self = GetCurrentProcessId(), parent = 0;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return 0;
    entry.dwSize = sizeof entry;
    if (Process32First(snapshot, &entry)) {
        do {
            if (entry.th32ProcessID == self)
                parent = entry.th32ParentProcessID;
        } while (Process32Next(snapshot, &entry));
    }
    CloseHandle(snapshot);
    return parent;
}
#endif

#if defined(OUTCOME_PASS)
static int leave_file(const char* path) {
    FILE* file = fopen(path, "w");
    if (file == NULL)
        return 0;
    fputs("left by the passing test\n", file);
    fclose(file);
    return 1;
}
#endif

int main(int argc, char** argv) {
#if defined(OUTCOME_PASS)
    char temp[MAX_PATH], path[MAX_PATH + 16];
    DWORD length = GetTempPathA(MAX_PATH, temp);
    (void)argc, (void)argv;
    snprintf(path, sizeof path, "%sleft-in-temp.txt", length > 0 ? temp : ".\\");
    if (!leave_file("left-in-folder.txt") || !leave_file(path)) {
        puts("tiny test: could not write its files");
        return 1;
    }
    puts("tiny test: passed");
    return 0;
#elif defined(OUTCOME_FAIL)
    (void)argc, (void)argv;
    puts("tiny test: a check failed");
    return 1;
#elif defined(OUTCOME_SKIP)
    (void)argc, (void)argv;
    puts("tiny test: skipped, this machine lacks what it needs");
    return 77;
#elif defined(OUTCOME_HANG)
    STARTUPINFOA si;
    PROCESS_INFORMATION pi;
    char self[MAX_PATH], line[MAX_PATH + 16];
    (void)argv;
    if (argc > 1) {
        Sleep(INFINITE);
        return 0;
    }
    if (GetModuleFileNameA(NULL, self, MAX_PATH) == 0)
        return 1;
    snprintf(line, sizeof line, "\"%s\" child", self);
    ZeroMemory(&si, sizeof si);
    si.cb = sizeof si;
    if (!CreateProcessA(NULL, line, NULL, NULL, FALSE, 0, NULL, NULL, &si, &pi)) {
        printf("tiny test: cannot start its child, error %lu\n", GetLastError());
        return 1;
    }
    printf("tiny test: hanging, pid %lu, child %lu, runner %lu\n", GetCurrentProcessId(),
           pi.dwProcessId, parent_id());
    fflush(stdout);
    Sleep(INFINITE);
    return 0;
#else
#error "define one OUTCOME_"
#endif
}
