/*
 * Reads what the picker's dialog shows from outside: its label, a colour as hex, a swatch point, a
 * thread's capture and the shown cursor.
 */
#include "PickerView.h"

#include <cstdio>

#include "PickerTexts.h"

std::string LabelText(HWND dialog) {
    char text[64] = "";
    GetDlgItemTextA(dialog, IDC_HEXCODE, text, sizeof text);
    return text;
}

std::string HexCode(COLORREF colour) {
    char code[8];
    // COLORREF 0x00FFC80A has red 0A, green C8 and blue FF, giving "0AC8FF". Six digits and the
    // terminator fit in eight.
    std::snprintf(code, sizeof code, "%02X%02X%02X", GetRValue(colour), GetGValue(colour),
                  GetBValue(colour));
    return code;
}

POINT SwatchBarPoint(HWND dialog) {
    RECT swatch = {};
    GetWindowRect(GetDlgItem(dialog, IDC_SWATCH), &swatch);
    // One pixel inside the swatch's left edge, at mid-height, in screen coordinates.
    POINT point = {swatch.left + 1, (swatch.top + swatch.bottom) / 2};
    return point;
}

HWND CaptureOfThread(DWORD thread) {
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    return GetGUIThreadInfo(thread, &info) ? info.hwndCapture : 0;
}

HCURSOR ShownCursor() {
    CURSORINFO info = {};
    info.cbSize = sizeof info;
    // 0 both when the call fails and when the cursor is hidden.
    if (!GetCursorInfo(&info) || !(info.flags & CURSOR_SHOWING)) {
        return 0;
    }
    return info.hCursor;
}
