/*
 * Starts a dialog program in a working directory of its own and learns its dialog's window from
 * the decimal handle the program writes to hwnd.dat there. Start deletes any earlier handle file
 * and reads the counter just before the process is created. WaitForHandleFile polls the file until
 * it parses, the process exits or the deadline passes, then records the start-up seconds and
 * checks that the window belongs to the started process. Open chains these with a wait for input
 * idle, and Close posts WM_CLOSE to the dialog found, so it needs a successful Open first.
 */
#include "ProgramRun.h"

#include "Clock.h"

namespace {

const char kHandleFileName[] = "hwnd.dat";

// The handle file is complete once it holds 1 to 10 decimal digits.
bool ParseHandle(const char* text, DWORD length, HWND* handle) {
    // An empty or partly written file fails here and is simply read again on the next poll; ten
    // digits cover every 32-bit value.
    if (length == 0 || length > 10) {
        return false;
    }
    unsigned long long value = 0;
    for (DWORD i = 0; i < length; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
        value = value * 10 + static_cast<unsigned>(text[i] - '0');
    }
    // A zero handle names no window, and ten digits can still exceed 32 bits: 9999999999 is
    // rejected, 4294967295 is accepted.
    if (value == 0 || value > 0xFFFFFFFFull) {
        return false;
    }
    *handle = reinterpret_cast<HWND>(static_cast<UINT_PTR>(value));
    return true;
}

std::string LastError(const char* what) {
    char text[160];
    wsprintfA(text, "%s failed, error %lu", what, static_cast<unsigned long>(GetLastError()));
    return text;
}

} // namespace

ProgramRun::ProgramRun() : started(0), startSeconds(0), dialog(0) {}

bool ProgramRun::Start(const std::string& programPath, const std::string& directory,
                       std::string* error) {
    programName = programPath;
    handleFile = directory + "\\" + kHandleFileName;
    // Without this, a file left by an earlier run would be read at once and end the wait early; a
    // file that does not exist is not an error.
    if (!DeleteFileA(handleFile.c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND) {
        *error = LastError(("deleting " + handleFile).c_str());
        return false;
    }
    // Read before the process is created, so StartSeconds includes process creation itself.
    started = CounterNow();
    return program.Start(programPath, directory, error);
}

bool ProgramRun::ReadHandle(HWND* handle) const {
    HANDLE file =
        CreateFileA(handleFile.c_str(), GENERIC_READ,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, 0, OPEN_EXISTING, 0, 0);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    // Sixteen bytes: a file longer than ten characters gives a length above ten and fails the
    // parse.
    char text[16];
    DWORD length = 0;
    BOOL read = ReadFile(file, text, sizeof text, &length, 0);
    CloseHandle(file);
    return read && ParseHandle(text, length, handle);
}

bool ProgramRun::WaitForHandleFile(DWORD milliseconds, std::string* error) {
    const ULONGLONG deadline = GetTickCount64() + milliseconds;
    HWND handle = 0;
    // A poll every millisecond: finer than the start-ups measured by two
    // orders of magnitude, and light enough to leave the program its CPU.
    while (!ReadHandle(&handle)) {
        // The one-millisecond wait on the process handle is both the poll's pause and its check
        // for an exit.
        if (WaitForSingleObject(program.Process(), 1) == WAIT_OBJECT_0) {
            // One more read after the exit, since the program may have written the file and exited
            // between the failed read and the wait.
            if (ReadHandle(&handle)) {
                break;
            }
            *error = programName + " exited without writing " + kHandleFileName;
            return false;
        }
        if (GetTickCount64() >= deadline) {
            *error = programName + " wrote no " + kHandleFileName + " in time";
            return false;
        }
    }
    // Timed when the complete file was seen, before the owner check, so that check is not counted.
    startSeconds = CounterSeconds(started, CounterNow());
    DWORD owner = 0;
    GetWindowThreadProcessId(handle, &owner);
    // A handle naming no window leaves owner at 0, which never matches the process id.
    if (owner != program.ProcessId()) {
        *error = kHandleFileName + std::string(" names no window of ") + programName;
        return false;
    }
    dialog = handle;
    return true;
}

bool ProgramRun::Open(const std::string& programPath, const std::string& directory,
                      DWORD milliseconds, std::string* error) {
    if (!Start(programPath, directory, error) || !WaitForHandleFile(milliseconds, error)) {
        return false;
    }
    // A nonzero result is either a timeout or a failure of the wait; both are treated alike.
    if (WaitForInputIdle(program.Process(), milliseconds) != 0) {
        *error = programName + " did not become idle after writing " + kHandleFileName;
        return false;
    }
    return true;
}

bool ProgramRun::Close(DWORD milliseconds, std::string* error) {
    if (!PostMessageA(dialog, WM_CLOSE, 0, 0)) {
        *error = LastError("PostMessageA(WM_CLOSE)");
        return false;
    }
    DWORD exitCode = 0;
    // The exit code is read but not checked; only the exit itself within the limit counts.
    if (!program.WaitForExit(milliseconds, &exitCode)) {
        *error = programName + " did not exit after WM_CLOSE";
        return false;
    }
    return true;
}
