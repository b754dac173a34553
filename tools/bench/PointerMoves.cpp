#include "PointerMoves.h"

#include "Clock.h"

namespace {

// The dialog does nothing with it but hand it to the default processing.
const UINT kIgnoredMessage = WM_USER + 100;

// The n-th point of a walk over the client area, row by row.
POINT MovePoint(const RECT& client, int n) {
    const int width = client.right > 1 ? client.right : 1;
    const int height = client.bottom > 1 ? client.bottom : 1;
    POINT point;
    point.x = n % width;
    point.y = (n / width) % height;
    return point;
}

RECT ClientArea(HWND dialog) {
    RECT client = {};
    GetClientRect(dialog, &client);
    return client;
}

} // namespace

double SendMoves(HWND dialog, int first, int count) {
    const RECT client = ClientArea(dialog);
    Stopwatch watch;
    for (int i = 0; i < count; ++i) {
        const POINT point = MovePoint(client, first + i);
        SendMessageA(dialog, WM_MOUSEMOVE, 0, MAKELPARAM(point.x, point.y));
    }
    return watch.Seconds();
}

// The dialog's origin is looked up once, since asking for another process's
// window is no part of reading a pixel.
double TimePixelReads(HWND dialog, int first, int count) {
    const RECT client = ClientArea(dialog);
    POINT origin = {0, 0};
    ClientToScreen(dialog, &origin);
    Stopwatch watch;
    for (int i = 0; i < count; ++i) {
        POINT point = MovePoint(client, first + i);
        point.x += origin.x;
        point.y += origin.y;
        HDC display = CreateDCA("DISPLAY", 0, 0, 0);
        GetPixel(display, point.x, point.y);
        DeleteDC(display);
    }
    return watch.Seconds();
}

double TimeIgnoredMessages(HWND dialog, int count) {
    Stopwatch watch;
    for (int i = 0; i < count; ++i) {
        SendMessageA(dialog, kIgnoredMessage, 0, 0);
    }
    return watch.Seconds();
}
