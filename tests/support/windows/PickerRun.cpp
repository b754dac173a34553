/*
 * Runs the picker in its own scratch directory and finds its dialog by enumerating top-level
 * windows. Start checks that the build exists beside this program and that the directory was made.
 * WaitForDialog polls until the dialog is found and visible. WaitForExit polls IsRunning, then
 * collects the exit code.
 */
#include "PickerRun.h"

#include "Waiting.h"

namespace {

struct DialogSearch {
    DWORD processId;
    HWND found;
};

BOOL CALLBACK CheckWindow(HWND window, LPARAM param) {
    DialogSearch* search = reinterpret_cast<DialogSearch*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    // Windows of other processes are passed over, even if their class and caption match.
    if (owner != search->processId) {
        return TRUE;
    }
    char className[16] = "";
    WCHAR caption[16] = {};
    GetClassNameA(window, className, sizeof className);
    GetWindowTextW(window, caption, 16);
    if (lstrcmpA(className, "#32770") == 0 && lstrcmpW(caption, kPickerCaption) == 0) {
        search->found = window;
        // Returning FALSE stops EnumWindows at the first match.
        return FALSE;
    }
    return TRUE;
}

} // namespace

HWND FindPickerDialog(DWORD processId) {
    DialogSearch search = {processId, 0};
    EnumWindows(CheckWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

PickerRun::PickerRun(const char* file) : programName(file), directory("picker-run") {}

bool PickerRun::Start(std::string* error) {
    const std::string picker = ProgramBesideThis(programName);
    if (!FileExists(picker)) {
        *error = "no picker at " + picker;
        return false;
    }
    if (directory.Path().empty()) {
        *error = "cannot make a fresh directory";
        return false;
    }
    return program.Start(picker, directory.Path(), error);
}

HWND PickerRun::WaitForDialog(DWORD milliseconds) {
    HWND dialog = 0;
    const DWORD id = program.ProcessId();
    // The dialog exists before its initialisation has run; it shows after it.
    WaitFor(
        [&dialog, id] { return (dialog = FindPickerDialog(id)) != 0 && IsWindowVisible(dialog); },
        milliseconds);
    // Checked again because WaitFor can time out while the dialog is found but still hidden.
    return dialog && IsWindowVisible(dialog) ? dialog : 0;
}

// Pumps this thread's messages while it waits: the test's own windows stay answerable.
bool PickerRun::WaitForExit(DWORD milliseconds, DWORD* code) {
    if (!program.Started() || !WaitFor([this] { return !IsRunning(); }, milliseconds)) {
        return false;
    }
    // The process has already ended, so a zero wait only fetches its exit code.
    return program.WaitForExit(0, code);
}

bool PickerRun::ReadHandleFile(std::string* content) const {
    return directory.Read("hwnd.dat", content);
}
