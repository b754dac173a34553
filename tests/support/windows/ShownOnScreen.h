// What a test paints in a window of its own must be on the screen before a
// check relies on it. Under Wine 10 a shown window was seen to read black on
// the screen for seconds, mostly on a cold run, while its thread pumped
// messages. Every window that a test paints and reads back waits here.
#ifndef WIN_TEST_SUPPORT_SHOWN_ON_SCREEN_H
#define WIN_TEST_SUPPORT_SHOWN_ON_SCREEN_H

#include <windows.h>

#include <string>
#include <vector>

// A pixel that a window paints, where the screen should show it.
struct PaintedPixel {
    POINT screen;
    COLORREF colour;
};

// Waits, pumping this thread's messages, until the screen shows every pixel
// that `window`, a window of this thread, paints. While the screen shows
// others, each second it says on stderr what it found (the window's own
// surface, the window that holds the point, its X window and the X server's
// windows) and hides and shows the window, the cure that was seen to work;
// then how the wait ended. `seen` gets the colours last read, one a pixel.
bool ShowOnScreen(HWND window, const std::vector<PaintedPixel>& painted, DWORD milliseconds,
                  std::vector<COLORREF>* seen = nullptr);

// "waited N ms for WHAT at (x, y) to be RRGGBB; last seen: RRGGBB", for the
// first pixel not shown; empty when every pixel is.
std::string NotShown(const std::string& what, const std::vector<PaintedPixel>& painted,
                     const std::vector<COLORREF>& seen, DWORD milliseconds);

#endif
