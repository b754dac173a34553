/*
 * Runs one Windows program on a named desktop and returns its exit code.
 *
 *   launch.exe -d DESKTOP -t SECONDS PROGRAM [ARGS...]
 *   launch.exe -hold READY_FILE
 *
 * "explorer /desktop=NAME prog.exe" drops the exit code, so the child is
 * created here with STARTUPINFO.lpDesktop instead. The child and everything
 * it starts live in a job: on timeout the whole job is killed, and leftovers
 * die with the job when this launcher exits, so they cannot disturb the
 * next program on the same desktop.
 *
 * -hold creates READY_FILE and sleeps until killed. Wine closes a virtual
 * desktop about a second after its last user other than explorer leaves; a
 * holder started on the desktop keeps it, and with it the clipboard data
 * that explorer keeps for owners that have exited, alive between runs.
 */
#include <windows.h>
#include <stdio.h>
#include <wchar.h>

#include "../testpack/job_process.h"

enum {
    EXIT_TIMEOUT = 124,
    EXIT_LAUNCH_FAILED = 127,
    EXIT_CODE_TOO_LARGE = 255,
    COMMAND_LINE_MAX = 32768,
};

typedef WCHAR*(CDECL* DosFileNameFn)(const char*);

static void usage(void) {
    fputs("usage: launch.exe -d DESKTOP -t SECONDS PROGRAM [ARGS...]\n"
          "       launch.exe -hold READY_FILE\n",
          stderr);
}

/* Unix paths come straight from the host; Wine can map them to a DOS path. */
static WCHAR* dos_path(const WCHAR* program) {
    DosFileNameFn to_dos;
    char unix_path[MAX_PATH * 4];

    if (program[0] != L'/')
        return NULL;
    to_dos = (DosFileNameFn)(void (*)(void))GetProcAddress(GetModuleHandleA("kernel32.dll"),
                                                           "wine_get_dos_file_name");
    if (to_dos == NULL)
        return NULL;
    if (WideCharToMultiByte(CP_UTF8, 0, program, -1, unix_path, (int)sizeof unix_path, NULL,
                            NULL) == 0)
        return NULL;
    return to_dos(unix_path);
}

static int hold(const WCHAR* ready_file) {
    WCHAR* converted;
    /* Attaches this process to its desktop, which explorer then keeps up:
       started without one, the holder of a session without a virtual desktop
       would keep nothing. */
    GetDesktopWindow();
    converted = dos_path(ready_file);
    const WCHAR* path = converted != NULL ? converted : ready_file;
    HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    DWORD written = 0;

    if (file == INVALID_HANDLE_VALUE) {
        fprintf(stderr, "launch: cannot create %ls, error %lu\n", path, GetLastError());
        return EXIT_LAUNCH_FAILED;
    }
    WriteFile(file, "holding\n", 8, &written, NULL);
    CloseHandle(file);
    /* The console explorer gave it has a window that Wine 10 maps, unpainted,
       and at times stacks over the tests' windows, which then read black. */
    FreeConsole();
    Sleep(INFINITE);
    return 0;
}

static int run(const WCHAR* desktop, DWORD seconds, int argc, WCHAR** argv) {
    static WCHAR line[COMMAND_LINE_MAX];
    size_t len = 0;
    WCHAR* converted = dos_path(argv[0]);
    const WCHAR* program = converted != NULL ? converted : argv[0];
    STARTUPINFOW si;
    HANDLE job = NULL;
    HANDLE process = NULL;
    DWORD error;
    DWORD code = 0;
    int i;

    line[0] = L'\0';
    if (!append_quoted(line, COMMAND_LINE_MAX, &len, program)) {
        fputs("launch: command line too long\n", stderr);
        return EXIT_LAUNCH_FAILED;
    }
    for (i = 1; i < argc; ++i) {
        if (!append_quoted(line, COMMAND_LINE_MAX, &len, argv[i])) {
            fputs("launch: command line too long\n", stderr);
            return EXIT_LAUNCH_FAILED;
        }
    }

    ZeroMemory(&si, sizeof si);
    si.cb = sizeof si;
    si.lpDesktop = (WCHAR*)desktop;
    error = start_in_job(line, NULL, &si, TRUE, &job, &process);
    if (error != 0) {
        fprintf(stderr, "launch: cannot start %ls, error %lu\n", program, error);
        return EXIT_LAUNCH_FAILED;
    }
    if (!wait_or_end_job(job, process, seconds * 1000, EXIT_TIMEOUT)) {
        fprintf(stderr, "launch: %ls still running after %lu s, killed\n", program, seconds);
        CloseHandle(process);
        CloseHandle(job);
        return EXIT_TIMEOUT;
    }
    GetExitCodeProcess(process, &code);
    CloseHandle(process);
    CloseHandle(job);
    fflush(stdout);
    if (code > 255) {
        /* A host exit status keeps 8 bits; 0xC0000100 must not look like success. */
        fprintf(stderr, "launch: %ls exited with 0x%08lX\n", program, code);
        return EXIT_CODE_TOO_LARGE;
    }
    return (int)code;
}

int wmain(int argc, WCHAR** argv) {
    const WCHAR* desktop = NULL;
    unsigned long seconds = 0;
    int i = 1;

    if (argc == 3 && wcscmp(argv[1], L"-hold") == 0)
        return hold(argv[2]);
    while (i + 1 < argc && argv[i][0] == L'-') {
        if (wcscmp(argv[i], L"-d") == 0) {
            desktop = argv[i + 1];
        } else if (wcscmp(argv[i], L"-t") == 0) {
            seconds = wcstoul(argv[i + 1], NULL, 10);
        } else {
            break;
        }
        i += 2;
    }
    /* Every run is bounded; an hour is far beyond any test. */
    if (desktop == NULL || seconds == 0 || seconds > 3600 || i >= argc) {
        usage();
        return EXIT_LAUNCH_FAILED;
    }
    return run(desktop, (DWORD)seconds, argc - i, argv + i);
}
