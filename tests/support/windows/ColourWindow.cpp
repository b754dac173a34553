/*
 * Shows solid-colour popups for the picker to sample, and reads single screen pixels. The
 * constructor makes the brush first and hands it to CreateSampleWindow, which stores it in
 * GWLP_USERDATA, where the window procedure fetches it on each erase. The destructor removes the
 * window before its brush, then pumps messages. WaitUntilShown passes the centre and the expected
 * colour to ShowOnScreen.
 */
#include "ColourWindow.h"

#include <vector>

#include "ShownOnScreen.h"
#include "Waiting.h"

namespace {

const char kClassName[] = "PickerWineColourWindow";

LRESULT CALLBACK ColourWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ERASEBKGND) {
        RECT client;
        GetClientRect(window, &client);
        // The window is created without WS_VISIBLE, so its first erase comes only after the brush
        // has been stored in GWLP_USERDATA.
        FillRect(reinterpret_cast<HDC>(wParam), &client,
                 reinterpret_cast<HBRUSH>(GetWindowLongPtrA(window, GWLP_USERDATA)));
        // A nonzero answer tells the system the background is erased, so no default fill follows.
        return 1;
    }
    // Never take the activation, so the picker's dialog keeps the keyboard.
    if (message == WM_MOUSEACTIVATE) {
        return MA_NOACTIVATE;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

} // namespace

HWND CreateSampleWindow(const char* className, WNDPROC procedure, const RECT& screenArea,
                        LONG_PTR userData) {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleA(0);
    windowClass.hCursor = LoadCursorA(0, IDC_ARROW);
    windowClass.lpszClassName = className;
    // After the first window the class exists, and registering it again fails harmlessly.
    RegisterClassA(&windowClass);
    HWND window = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, className,
                                  "", WS_POPUP, screenArea.left, screenArea.top,
                                  screenArea.right - screenArea.left,
                                  screenArea.bottom - screenArea.top, 0, 0, GetModuleHandleA(0), 0);
    if (window) {
        // Stored before ShowWindow, because showing triggers the first erase, which needs the
        // brush.
        SetWindowLongPtrA(window, GWLP_USERDATA, userData);
        ShowWindow(window, SW_SHOWNOACTIVATE);
        UpdateWindow(window);
    }
    return window;
}

ColourWindow::ColourWindow(COLORREF fill, RECT screenArea) : area(screenArea), colour(fill) {
    brush = CreateSolidBrush(colour);
    window =
        CreateSampleWindow(kClassName, ColourWindowProc, area, reinterpret_cast<LONG_PTR>(brush));
}

ColourWindow::~ColourWindow() {
    if (window) {
        DestroyWindow(window);
    }
    if (brush) {
        DeleteObject(brush);
    }
    PumpMessages();
}

bool ColourWindow::WaitUntilShown(DWORD milliseconds, COLORREF* seen) const {
    std::vector<COLORREF> read;
    const bool shown =
        window && brush && ShowOnScreen(window, {{Centre(), colour}}, milliseconds, &read);
    if (seen) {
        *seen = read.empty() ? CLR_INVALID : read[0];
    }
    return shown;
}

POINT ColourWindow::Centre() const {
    // Integer halves: kRightArea (600, 300)-(700, 400) gives (650, 350).
    POINT centre = {(area.left + area.right) / 2, (area.top + area.bottom) / 2};
    return centre;
}

COLORREF ScreenPixel(POINT screen) {
    // GetPixel returns CLR_INVALID for a point it cannot read.
    HDC display = CreateDCA("DISPLAY", 0, 0, 0);
    if (!display) {
        return CLR_INVALID;
    }
    COLORREF colour = GetPixel(display, screen.x, screen.y);
    DeleteDC(display);
    return colour;
}
