#include "ShownOnScreen.h"

#include <cstdio>

#include "ColourWindow.h"
#include "GeometryText.h"
#include "Machine.h"
#include "PickerView.h"
#include "Waiting.h"

namespace {

// How long a window gets to show what it paints before a cure is tried.
const DWORD kGraceMs = 1000;

// Seen under Wine 10: the window's surface held its colour and its X window
// was mapped in place, yet an X window that Win32 did not see over it (a
// console's) covered it; neither a repaint, nor its position applied again,
// nor a raise brought the colour, while a hide and show, which maps the X
// window anew on top, did.
void HideAndShow(HWND window) {
    ShowWindow(window, SW_HIDE);
    ShowWindow(window, SW_SHOWNOACTIVATE);
    UpdateWindow(window);
}

// The pixel in the window's own surface, as its painting left it.
COLORREF SurfacePixel(HWND window, POINT screen) {
    POINT client = screen;
    ScreenToClient(window, &client);
    HDC context = GetDC(window);
    if (!context) {
        return CLR_INVALID;
    }
    const COLORREF colour = GetPixel(context, client.x, client.y);
    ReleaseDC(window, context);
    return colour;
}

COLORREF DesktopDcPixel(POINT screen) {
    HDC context = GetDC(0);
    if (!context) {
        return CLR_INVALID;
    }
    const COLORREF colour = GetPixel(context, screen.x, screen.y);
    ReleaseDC(0, context);
    return colour;
}

// What the X server has of Wine's X window: its map state and place, and the
// windows of the screen that are more than a pixel, topmost first. Under Wine a
// Windows program can start a Unix one; it writes to a file, for Wine hands it
// no pipe.
void DescribeXWindow(ULONG_PTR xWindow) {
    char file[64];
    std::snprintf(file, sizeof file, "/tmp/shown-on-screen-%lu.txt",
                  static_cast<unsigned long>(GetCurrentProcessId()));
    // The file appears whole, once both reads are done.
    char command[512];
    std::snprintf(
        command, sizeof command,
        "Z:\\bin\\sh -c \"{ xwininfo -id 0x%lx | grep -E 'Map State|Absolute|Width|Height'; "
        "xwininfo -root -tree | grep -E '[0-9]+x[0-9]+[+-]' | grep -v ' 1x1+'; } >%s.tmp 2>&1; "
        "mv %s.tmp %s\"",
        static_cast<unsigned long>(xWindow), file, file, file);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(0, command, 0, 0, FALSE, 0, 0, 0, &startup, &process)) {
        return;
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    std::string path = std::string("Z:") + file;
    for (char& c : path) {
        c = c == '/' ? '\\' : c;
    }
    // A Unix process's handle tells nothing of its end: the file does.
    WaitFor([&path] { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }, 10000);
    std::FILE* facts = std::fopen(path.c_str(), "r");
    if (!facts) {
        std::fprintf(stderr, "note:   X: no answer from xwininfo within 10 s\n");
        return;
    }
    char line[256];
    while (std::fgets(line, sizeof line, facts)) {
        std::fprintf(stderr, "note:   X: %s", line);
    }
    std::fclose(facts);
    DeleteFileA(path.c_str());
}

std::string ClassOf(HWND window) {
    char name[64] = "";
    GetClassNameA(window, name, sizeof name);
    return name;
}

// What tells the possible causes apart: whether the window's surface holds
// its colour, which window the system has at the point, and the window's
// state and X window (Wine keeps its id in a property).
void Describe(HWND window, const PaintedPixel& pixel, COLORREF screen) {
    RECT frame = {};
    GetWindowRect(window, &frame);
    const HWND top = WindowFromPoint(pixel.screen);
    const ULONG_PTR xWindow =
        reinterpret_cast<ULONG_PTR>(GetPropA(window, "__wine_x11_whole_window"));
    std::fprintf(stderr,
                 "note: at %s the screen shows %s, not window %p's %s; its surface holds %s, "
                 "GetDC(0) reads %s; the window is %s at %s, X window 0x%lx; the point's window "
                 "is %s (%p, class %s)\n",
                 Text(pixel.screen).c_str(), HexCode(screen).c_str(), static_cast<void*>(window),
                 HexCode(pixel.colour).c_str(), HexCode(SurfacePixel(window, pixel.screen)).c_str(),
                 HexCode(DesktopDcPixel(pixel.screen)).c_str(),
                 IsWindowVisible(window) ? "visible" : "hidden", Text(frame).c_str(),
                 static_cast<unsigned long>(xWindow), top == window ? "this one" : "another",
                 static_cast<void*>(top), ClassOf(top).c_str());
    if (xWindow && RunsUnderWine()) {
        DescribeXWindow(xWindow);
    }
}

// The index of the first pixel the screen does not show, or the count.
size_t FirstNotShown(const std::vector<PaintedPixel>& painted, std::vector<COLORREF>* seen) {
    seen->clear();
    size_t first = painted.size();
    for (size_t i = 0; i < painted.size(); ++i) {
        seen->push_back(ScreenPixel(painted[i].screen));
        if (first == painted.size() && seen->back() != painted[i].colour) {
            first = i;
        }
    }
    return first;
}

} // namespace

bool ShowOnScreen(HWND window, const std::vector<PaintedPixel>& painted, DWORD milliseconds,
                  std::vector<COLORREF>* seen) {
    std::vector<COLORREF> read;
    unsigned cures = 0;
    ULONGLONG nextCure = GetTickCount64() + kGraceMs;
    DWORD waited = 0;
    const bool shown = WaitFor(
        [&] {
            const size_t missing = FirstNotShown(painted, &read);
            if (missing == painted.size()) {
                return true;
            }
            if (window && GetTickCount64() >= nextCure) {
                Describe(window, painted[missing], read[missing]);
                std::fprintf(stderr, "note: hiding and showing the window\n");
                HideAndShow(window);
                ++cures;
                nextCure = GetTickCount64() + kGraceMs;
            }
            return false;
        },
        milliseconds, &waited);
    if (cures > 0) {
        std::fprintf(stderr, "note: the screen %s the window after %lu ms and %u hide and show\n",
                     shown ? "shows" : "still does not show", static_cast<unsigned long>(waited),
                     cures);
    }
    if (seen) {
        *seen = read;
    }
    return shown;
}

std::string NotShown(const std::string& what, const std::vector<PaintedPixel>& painted,
                     const std::vector<COLORREF>& seen, DWORD milliseconds) {
    for (size_t i = 0; i < painted.size() && i < seen.size(); ++i) {
        if (seen[i] != painted[i].colour) {
            return "waited " + std::to_string(milliseconds) + " ms for " + what + " at " +
                   Text(painted[i].screen) + " to be " + HexCode(painted[i].colour) +
                   "; last seen: " + HexCode(seen[i]);
        }
    }
    return "";
}
