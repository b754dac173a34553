// The display's DPI as the Wine session was set up with it, and as this
// process, which declares per-monitor awareness, is told it.
#pragma once

#include <windows.h>

// WINE_SESSION_DPI, the DPI that the session's prefix was given; when unset,
// 96 under Wine and the system DPI on Windows.
UINT ExpectedSessionDpi();

// The system DPI, and the screen device context's LOGPIXELSX.
UINT SystemDpi();
UINT ScreenContextDpi();

// True when this thread's coordinates are physical pixels at any scale.
bool ThreadIsPerMonitorAware();

// Where a program without a DPI declaration reads a physical point on a
// display scaled to `dpi`: its coordinates are the physical ones scaled down.
POINT UnscaledPoint(POINT physical, UINT dpi);
