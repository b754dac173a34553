/*
 * The test pack's runner: runs the test programs of every build unzipped
 * beside it, one at a time, each in a folder of its own and bounded in time,
 * and says what came of each.
 *
 *   testrun.exe [-t SECONDS]
 *
 * It lives in BUILD\bin\ of the pack, whose root holds run-tests.cmd and,
 * per build, BUILD\tests.txt ("PROGRAM SECONDS" a line; PROGRAM in
 * BUILD\bin\). -t bounds every program at SECONDS instead of its own bound.
 * The programs' output goes to run-tests.log at the root, the results to the
 * console and the log. Exit status: 0 when none failed, 1 when any did, 2
 * when the run could not start (no list, or a root it cannot write to).
 *
 * cmd alone cannot bound a program in time and end everything it started;
 * a job object can, and with JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE its
 * processes also die when this runner is ended half way (Ctrl+C).
 */
#include <windows.h>
#include <strsafe.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include <wchar.h>

#include "job_process.h"

enum {
    EXIT_ALL_PASSED = 0,
    EXIT_SOME_FAILED = 1,
    EXIT_NOT_STARTED = 2,
    EXIT_SKIPPED = 77,
    EXIT_TIMED_OUT = 124,
    BOUND_MAX = 3600,
    PATH_CHARS = 1024,
    LIST_BYTES = 65536,
    TAIL_BYTES = 2048,
};

static const WCHAR* const kBuilds[] = {L"win32", L"win64"};

static HANDLE g_log = INVALID_HANDLE_VALUE;
static unsigned g_passed, g_failed, g_skipped;

/* Text to the log, and the console unless LOG_ONLY, in the ANSI code page the programs write in. */
static void write_text(BOOL log_only, const WCHAR* format, va_list args) {
    WCHAR wide[2048];
    char text[4096];
    DWORD written;
    int bytes;

    StringCchVPrintfW(wide, ARRAYSIZE(wide), format, args);
    bytes = WideCharToMultiByte(CP_ACP, 0, wide, -1, text, (int)sizeof text, NULL, NULL);
    if (bytes <= 1)
        return;
    /* A console shows the wide text as it is, whatever its code page; a pipe
       or a file gets the log's bytes, straight to the handle, for the C
       library's text mode would double the CR. */
    if (!log_only) {
        HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
        DWORD mode;
        if (GetConsoleMode(out, &mode))
            WriteConsoleW(out, wide, (DWORD)wcslen(wide), &written, NULL);
        else
            WriteFile(out, text, (DWORD)(bytes - 1), &written, NULL);
    }
    if (g_log != INVALID_HANDLE_VALUE)
        WriteFile(g_log, text, (DWORD)(bytes - 1), &written, NULL);
}

static void say(const WCHAR* format, ...) {
    va_list args;
    va_start(args, format);
    write_text(FALSE, format, args);
    va_end(args);
}

static void log_only(const WCHAR* format, ...) {
    va_list args;
    va_start(args, format);
    write_text(TRUE, format, args);
    va_end(args);
}

/* Removes PATH and everything under it; read-only files too. */
static BOOL remove_tree(const WCHAR* path) {
    WCHAR pattern[PATH_CHARS];
    WCHAR child[PATH_CHARS];
    WIN32_FIND_DATAW found;
    HANDLE search;

    if (FAILED(StringCchPrintfW(pattern, PATH_CHARS, L"%ls\\*", path)))
        return FALSE;
    search = FindFirstFileW(pattern, &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            if (wcscmp(found.cFileName, L".") == 0 || wcscmp(found.cFileName, L"..") == 0)
                continue;
            if (FAILED(StringCchPrintfW(child, PATH_CHARS, L"%ls\\%ls", path, found.cFileName)))
                continue;
            SetFileAttributesW(child, FILE_ATTRIBUTE_NORMAL);
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                remove_tree(child);
            else
                DeleteFileW(child);
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    return RemoveDirectoryW(path) || GetLastError() == ERROR_FILE_NOT_FOUND ||
           GetLastError() == ERROR_PATH_NOT_FOUND;
}

/* A program just ended may hold its files for a moment. */
static BOOL remove_tree_patiently(const WCHAR* path) {
    int attempt;
    for (attempt = 0; attempt < 50; ++attempt) {
        if (remove_tree(path))
            return TRUE;
        Sleep(100);
    }
    return FALSE;
}

/* From what the program wrote to the log since OFFSET, into LINE: the last
   line starting with PREFER (NULL: none) within its tail, else its last
   non-empty line. GoogleTest names the failed tests last, "1 FAILED TEST" after them. */
static void output_line(LONGLONG offset, const char* prefer, WCHAR* line, size_t cap) {
    char tail[TAIL_BYTES + 1];
    LARGE_INTEGER end, zero, from;
    DWORD got = 0;
    char *chosen = NULL, *start, *stop;

    line[0] = L'\0';
    zero.QuadPart = 0;
    if (!SetFilePointerEx(g_log, zero, &end, FILE_CURRENT) || end.QuadPart <= offset)
        return;
    from.QuadPart = end.QuadPart - offset > TAIL_BYTES ? end.QuadPart - TAIL_BYTES : offset;
    SetFilePointerEx(g_log, from, NULL, FILE_BEGIN);
    ReadFile(g_log, tail, TAIL_BYTES, &got, NULL);
    SetFilePointerEx(g_log, end, NULL, FILE_BEGIN);
    tail[got] = '\0';
    /* Cut into lines, keeping the one to show. */
    for (start = tail; *start != '\0'; start = stop) {
        stop = start + strcspn(start, "\r\n");
        if (*stop != '\0')
            *stop++ = '\0';
        if (*start == '\0')
            continue;
        if (prefer != NULL && strncmp(start, prefer, strlen(prefer)) == 0)
            chosen = start;
        else if (chosen == NULL || prefer == NULL || strncmp(chosen, prefer, strlen(prefer)) != 0)
            chosen = start;
    }
    if (chosen != NULL)
        MultiByteToWideChar(CP_ACP, 0, chosen, -1, line, (int)cap);
    line[cap - 1] = L'\0';
}

/* Runs one program of a list in WORK\BUILD-NAME, at most SECONDS. */
static void run_one(const WCHAR* root, const WCHAR* work, const WCHAR* build, const WCHAR* name,
                    DWORD seconds) {
    WCHAR program[PATH_CHARS], folder[PATH_CHARS], line[PATH_CHARS + 2], output[512];
    STARTUPINFOW si;
    HANDLE job, process;
    LARGE_INTEGER zero, start_offset;
    ULONGLONG started;
    double elapsed;
    DWORD code = 0, error, attributes;
    size_t len = 0;
    int ended;

    if (FAILED(StringCchPrintfW(program, PATH_CHARS, L"%ls\\%ls\\bin\\%ls", root, build, name)) ||
        FAILED(StringCchPrintfW(folder, PATH_CHARS, L"%ls\\%ls-%ls", work, build, name))) {
        say(L"FAIL  %ls\\%ls: its path is too long\r\n", build, name);
        ++g_failed;
        return;
    }
    attributes = GetFileAttributesW(program);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        say(L"FAIL  %ls\\%ls: listed but not in the pack\r\n", build, name);
        ++g_failed;
        return;
    }
    if (!CreateDirectoryW(folder, NULL)) {
        say(L"FAIL  %ls\\%ls: cannot make its folder %ls, error %lu\r\n", build, name, folder,
            GetLastError());
        ++g_failed;
        return;
    }
    /* Its scratch files land in its own folder, removed with it. */
    SetEnvironmentVariableW(L"TEMP", folder);
    SetEnvironmentVariableW(L"TMP", folder);
    append_quoted(line, ARRAYSIZE(line), &len, program);

    log_only(L"\r\n==== %ls\\%ls\r\n", build, name);
    zero.QuadPart = 0;
    SetFilePointerEx(g_log, zero, &start_offset, FILE_CURRENT);
    ZeroMemory(&si, sizeof si);
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = NULL;
    si.hStdOutput = g_log;
    si.hStdError = g_log;
    started = GetTickCount64();
    error = start_in_job(line, folder, &si, TRUE, &job, &process);
    if (error != 0) {
        say(L"FAIL  %ls\\%ls: cannot start it, error %lu\r\n", build, name, error);
        ++g_failed;
        remove_tree_patiently(folder);
        return;
    }
    ended = wait_or_end_job(job, process, seconds * 1000, EXIT_TIMED_OUT);
    elapsed = (double)(GetTickCount64() - started) / 1000.0;
    GetExitCodeProcess(process, &code);
    CloseHandle(process);
    CloseHandle(job);
    output_line(start_offset.QuadPart, code == EXIT_SKIPPED ? NULL : "[  FAILED  ] ", output,
                ARRAYSIZE(output));

    if (!ended) {
        say(L"FAIL  %ls\\%ls  %.1f s: still running at its bound of %lu s; ended with every "
            L"process it started\r\n",
            build, name, elapsed, seconds);
        ++g_failed;
    } else if (code == 0) {
        say(L"PASS  %ls\\%ls  %.1f s\r\n", build, name, elapsed);
        ++g_passed;
    } else if (code == EXIT_SKIPPED) {
        say(L"SKIP  %ls\\%ls  %.1f s: %ls\r\n", build, name, elapsed, output);
        ++g_skipped;
    } else {
        say(L"FAIL  %ls\\%ls  %.1f s: exit code %lu (0x%08lX): %ls\r\n", build, name, elapsed, code,
            code, output);
        ++g_failed;
    }
    if (!remove_tree_patiently(folder))
        say(L"note: could not remove %ls\r\n", folder);
}

/* Runs every program of ROOT\BUILD\tests.txt; FALSE when there is no list. */
static BOOL run_list(const WCHAR* root, const WCHAR* work, const WCHAR* build, DWORD bound) {
    static char text[LIST_BYTES + 1];
    WCHAR path[PATH_CHARS], name[MAX_PATH];
    HANDLE file;
    DWORD got = 0;
    char *line, *next;

    if (FAILED(StringCchPrintfW(path, PATH_CHARS, L"%ls\\%ls\\tests.txt", root, build)))
        return FALSE;
    file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return FALSE;
    ReadFile(file, text, LIST_BYTES, &got, NULL);
    CloseHandle(file);
    text[got] = '\0';
    for (line = text; *line != '\0'; line = next) {
        char program[MAX_PATH];
        unsigned long seconds = 0;
        next = line + strcspn(line, "\n");
        if (*next == '\n')
            *next++ = '\0';
        if (line[0] == '#' || sscanf(line, "%259s %lu", program, &seconds) < 1)
            continue;
        if (seconds == 0 || seconds > BOUND_MAX)
            seconds = 300;
        MultiByteToWideChar(CP_ACP, 0, program, -1, name, MAX_PATH);
        run_one(root, work, build, name, bound != 0 ? bound : (DWORD)seconds);
    }
    return TRUE;
}

/* Sets ROOT to the pack's root: two folders above this program. */
static BOOL find_root(WCHAR* root, DWORD cap) {
    DWORD length = GetModuleFileNameW(NULL, root, cap);
    int up;
    if (length == 0 || length >= cap)
        return FALSE;
    for (up = 0; up < 3; ++up) {
        WCHAR* slash = wcsrchr(root, L'\\');
        if (slash == NULL)
            return FALSE;
        *slash = L'\0';
    }
    return TRUE;
}

static const char* wine_version(void) {
    typedef const char*(CDECL * VersionFn)(void);
    VersionFn version = (VersionFn)(void (*)(void))GetProcAddress(GetModuleHandleA("ntdll.dll"),
                                                                  "wine_get_version");
    return version != NULL ? version() : NULL;
}

int wmain(int argc, WCHAR** argv) {
    WCHAR root[PATH_CHARS], log[PATH_CHARS], work[PATH_CHARS];
    SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, NULL, TRUE};
    unsigned long bound = 0;
    int lists = 0;
    size_t i;

    if (argc == 3 && wcscmp(argv[1], L"-t") == 0)
        bound = wcstoul(argv[2], NULL, 10);
    if ((argc != 1 && argc != 3) || (argc == 3 && (bound == 0 || bound > BOUND_MAX))) {
        fputs("usage: run-tests.cmd [-t SECONDS]   (SECONDS: 1..3600, bounds every test)\n",
              stderr);
        return EXIT_NOT_STARTED;
    }
    if (!find_root(root, PATH_CHARS) ||
        FAILED(StringCchPrintfW(log, PATH_CHARS, L"%ls\\run-tests.log", root)) ||
        FAILED(StringCchPrintfW(work, PATH_CHARS, L"%ls\\run-tests.work", root))) {
        fputs("run-tests: cannot tell where the pack lies\n", stderr);
        return EXIT_NOT_STARTED;
    }
    /* A crashing test must end, not wait on an error dialog; the mode is inherited. */
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);

    g_log = CreateFileW(log, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, &inheritable,
                        CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (g_log == INVALID_HANDLE_VALUE) {
        say(L"run-tests: cannot write %ls (error %lu); no test was run\r\n", log, GetLastError());
        return EXIT_NOT_STARTED;
    }
    /* What a run stopped half way left. */
    remove_tree_patiently(work);
    if (!CreateDirectoryW(work, NULL)) {
        say(L"run-tests: cannot make %ls (error %lu); no test was run\r\n", work, GetLastError());
        CloseHandle(g_log);
        return EXIT_NOT_STARTED;
    }
    if (wine_version() != NULL)
        say(L"run-tests: under Wine %hs\r\n", wine_version());

    for (i = 0; i < ARRAYSIZE(kBuilds); ++i)
        lists += run_list(root, work, kBuilds[i], (DWORD)bound) ? 1 : 0;
    remove_tree_patiently(work);
    if (lists == 0) {
        say(L"run-tests: no win32\\tests.txt or win64\\tests.txt in %ls; no test was run\r\n",
            root);
        CloseHandle(g_log);
        return EXIT_NOT_STARTED;
    }
    say(L"\r\nlog: %ls\r\n%u passed, %u failed, %u skipped\r\n", log, g_passed, g_failed,
        g_skipped);
    CloseHandle(g_log);
    return g_failed > 0 ? EXIT_SOME_FAILED : EXIT_ALL_PASSED;
}
