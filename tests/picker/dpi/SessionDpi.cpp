#include "SessionDpi.h"

#include "Machine.h"

#include <cstdlib>

UINT ExpectedSessionDpi() {
    char text[16] = "";
    const DWORD length = GetEnvironmentVariableA("WINE_SESSION_DPI", text, sizeof text);
    if (length == 0 || length >= sizeof text) {
        // Windows runs at the display's own scale; a Wine prefix at 96 unless set.
        return RunsUnderWine() ? USER_DEFAULT_SCREEN_DPI : SystemDpi();
    }
    // A value that is no number gives 0, which no display has: the check fails.
    return static_cast<UINT>(std::strtoul(text, 0, 10));
}

UINT SystemDpi() {
    return GetDpiForSystem();
}

UINT ScreenContextDpi() {
    HDC screen = GetDC(0);
    if (!screen) {
        return 0;
    }
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(0, screen);
    return static_cast<UINT>(dpi);
}

bool ThreadIsPerMonitorAware() {
    return GetAwarenessFromDpiAwarenessContext(GetThreadDpiAwarenessContext()) ==
           DPI_AWARENESS_PER_MONITOR_AWARE;
}

POINT UnscaledPoint(POINT physical, UINT dpi) {
    POINT point = {MulDiv(physical.x, USER_DEFAULT_SCREEN_DPI, static_cast<int>(dpi)),
                   MulDiv(physical.y, USER_DEFAULT_SCREEN_DPI, static_cast<int>(dpi))};
    return point;
}
