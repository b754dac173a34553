/*
 * Starting a program inside a job and ending its whole process tree: shared
 * by the Wine session's launcher (tools/wine/launch.c) and the test pack's
 * runner (testrun.c). Header-only, so that each stays one compiler call.
 */
#ifndef JOB_PROCESS_H
#define JOB_PROCESS_H

#include <windows.h>
#include <wchar.h>

/* Appends one argument quoted so that CommandLineToArgvW gives it back unchanged. */
static inline int append_quoted(WCHAR* line, size_t cap, size_t* len, const WCHAR* arg) {
    size_t n = *len;
    int quote = arg[0] == L'\0' || wcspbrk(arg, L" \t\n\v\"") != NULL;
    const WCHAR* p;

    if (n > 0) {
        if (n + 1 >= cap)
            return 0;
        line[n++] = L' ';
    }
    if (!quote) {
        size_t a = wcslen(arg);
        if (n + a >= cap)
            return 0;
        wmemcpy(line + n, arg, a);
        *len = n + a;
        line[*len] = L'\0';
        return 1;
    }
    if (n + 1 >= cap)
        return 0;
    line[n++] = L'"';
    for (p = arg;; ++p) {
        size_t slashes = 0;
        size_t i;
        while (*p == L'\\') {
            ++slashes;
            ++p;
        }
        /* Backslashes are literal unless they precede a quote or the closing quote. */
        if (*p == L'\0')
            slashes *= 2;
        else if (*p == L'"')
            slashes = slashes * 2 + 1;
        if (n + slashes + 2 >= cap)
            return 0;
        for (i = 0; i < slashes; ++i)
            line[n++] = L'\\';
        if (*p == L'\0')
            break;
        line[n++] = *p;
    }
    line[n++] = L'"';
    line[n] = L'\0';
    *len = n;
    return 1;
}

/*
 * Starts LINE in DIR (NULL: this one) inside a new job whose processes die
 * when its last handle closes, so that whatever the program starts is ended
 * with it, even when the caller itself is ended. The child is created
 * suspended and runs only once it is in the job. Returns 0, or the error of
 * the call that failed; on success *job and *process are the caller's to close.
 */
static inline DWORD start_in_job(WCHAR* line, const WCHAR* dir, STARTUPINFOW* si, BOOL inherit,
                                 HANDLE* job, HANDLE* process) {
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits;
    PROCESS_INFORMATION pi;
    DWORD error;

    *process = NULL;
    *job = CreateJobObjectW(NULL, NULL);
    if (*job == NULL)
        return GetLastError();
    ZeroMemory(&limits, sizeof limits);
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    SetInformationJobObject(*job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
    ZeroMemory(&pi, sizeof pi);
    if (!CreateProcessW(NULL, line, NULL, NULL, inherit, CREATE_SUSPENDED, NULL, dir, si, &pi)) {
        error = GetLastError();
        CloseHandle(*job);
        *job = NULL;
        return error;
    }
    AssignProcessToJobObject(*job, pi.hProcess);
    ResumeThread(pi.hThread);
    CloseHandle(pi.hThread);
    *process = pi.hProcess;
    return 0;
}

/* Waits up to MS for PROCESS; past that, ends every process of JOB with
   CODE and returns 0. Returns 1 when the process ended by itself. */
static inline int wait_or_end_job(HANDLE job, HANDLE process, DWORD ms, UINT code) {
    if (WaitForSingleObject(process, ms) == WAIT_OBJECT_0)
        return 1;
    TerminateJobObject(job, code);
    WaitForSingleObject(process, 5000);
    return 0;
}

#endif
