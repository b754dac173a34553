// The floor that the picker's contract sets: its own dialog, built from its
// own resources, whose procedure does the work that initialisation, pointer
// movement and the swatch's colour request must do, and nothing more. No
// dialog object, no heap text. It is built with the benchmark and never
// shipped; the picker cannot start or move faster than this does.
#include "HandleFile.h"
#include "resource.h"

#include <windows.h>

namespace {

HWND g_swatch = 0;
COLORREF g_colour = 0;

void Initialise(HWND dialog) {
    HICON icon = LoadIconA(GetModuleHandleA(0), MAKEINTRESOURCEA(IDI_APP));
    SetClassLongPtrA(dialog, GCLP_HICON, reinterpret_cast<LONG_PTR>(icon));
    SetWindowPos(dialog, 0, 0, 0, 0, 0, SWP_NOZORDER | SWP_NOSIZE);
    g_swatch = GetDlgItem(dialog, IDC_SWATCH);
    WriteHandleFile(dialog);
}

void ShowSample(HWND dialog, LPARAM position) {
    POINT point;
    point.x = static_cast<short>(LOWORD(position));
    point.y = static_cast<short>(HIWORD(position));
    ClientToScreen(dialog, &point);
    HDC display = CreateDCA("DISPLAY", 0, 0, 0);
    g_colour = GetPixel(display, point.x, point.y);
    DeleteDC(display);
    // Six hex digits and the terminator, whatever the colour: the buffer holds them.
    char code[8];
    wsprintfA(code, "%02X%02X%02X", GetRValue(g_colour), GetGValue(g_colour), GetBValue(g_colour));
    SetWindowTextA(GetDlgItem(dialog, IDC_HEXCODE), code);
    SetWindowTextA(GetDlgItem(dialog, IDC_SWATCH), "    ");
}

INT_PTR SwatchBrush(HDC context, HWND control) {
    if (control != g_swatch) {
        return 0;
    }
    SetBkColor(context, RGB(GetRValue(g_colour), GetGValue(g_colour), GetBValue(g_colour)));
    return reinterpret_cast<INT_PTR>(GetStockObject(NULL_BRUSH));
}

INT_PTR CALLBACK MandatedDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        Initialise(dialog);
        return TRUE;
    case WM_MOUSEMOVE:
        ShowSample(dialog, lParam);
        return FALSE;
    case WM_CTLCOLORSTATIC:
        return SwatchBrush(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_COMMAND:
        // The benchmark closes it with WM_CLOSE, which arrives as the cancel command.
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, 0);
        }
        return FALSE;
    }
    return FALSE;
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    DialogBoxParamA(instance, MAKEINTRESOURCEA(IDD_PICKER), GetDesktopWindow(), MandatedDialogProc,
                    0);
    return 0;
}
