/*
 * Paints a window in which each pixel's colour encodes its own screen position, so that a colour
 * read back from the screen names the position it came from. PositionColour builds that colour,
 * and PositionOfColour turns it back into a position. The window is created over a given screen
 * area when the object is constructed and destroyed with it. ShownAt waits until chosen points
 * show their expected colours, and Describe annotates a hex code with the position it stands for.
 */
#include "PositionColourWindow.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "ColourWindow.h"
#include "ScreenSnapshot.h"
#include "ShownOnScreen.h"
#include "Waiting.h"

namespace {

const char kClassName[] = "PickerDpiPositionColourWindow";
const int kBlueBase = 0x40;

// Paints the invalid part from a buffer of the colours of its own screen
// positions, so that the window shows the same whatever part is repainted.
void Paint(HWND window) {
    PAINTSTRUCT paint;
    HDC context = BeginPaint(window, &paint);
    const RECT& part = paint.rcPaint;
    const int width = part.right - part.left;
    const int height = part.bottom - part.top;
    // An empty invalid part skips the drawing, but EndPaint still runs, so the window is validated
    // either way.
    if (width > 0 && height > 0) {
        POINT origin = {part.left, part.top};
        ClientToScreen(window, &origin);
        std::vector<DWORD> pixels(static_cast<size_t>(width) * height);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const POINT screen = {origin.x + x, origin.y + y};
                const COLORREF colour = PositionColour(screen);
                // A 32-bit DIB pixel is 0x00RRGGBB.
                pixels[static_cast<size_t>(y) * width + x] =
                    (static_cast<DWORD>(GetRValue(colour)) << 16) |
                    (static_cast<DWORD>(GetGValue(colour)) << 8) | GetBValue(colour);
            }
        }
        BITMAPINFO info = TopDownRgbBitmapInfo(width, height);
        SetDIBitsToDevice(context, part.left, part.top, width, height, 0, 0, 0, height,
                          pixels.data(), &info, DIB_RGB_COLORS);
    }
    EndPaint(window, &paint);
}

LRESULT CALLBACK PositionColourProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND:
        // Reporting the background as erased keeps any class background from being drawn over it;
        // Paint fills every invalid pixel itself.
        return 1;
    case WM_PAINT:
        Paint(window);
        return 0;
    case WM_MOUSEACTIVATE:
        // Never take the activation, so the picker's dialog keeps the keyboard.
        return MA_NOACTIVATE;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

} // namespace

COLORREF PositionColour(POINT screen) {
    // Red holds the low byte of x, green the low byte of y, and blue adds bits 8 to 10 of x and
    // bits 8 to 11 of y to the base. For (330, 330): x>>8 is 1 and y>>8 is 1, so blue is 0x40 + 16
    // + 1 = 0x51, and red and green are both 330 & 0xFF = 74.
    const int blue = kBlueBase + 16 * ((screen.x >> 8) & 0x7) + ((screen.y >> 8) & 0xF);
    return RGB(screen.x & 0xFF, screen.y & 0xFF, blue);
}

bool PositionOfColour(COLORREF colour, POINT* screen) {
    // This undoes PositionColour. For blue 0x51, blue - 0x40 is 0x11, so x is 74 + 256 and y is 74
    // + 256, giving (330, 330). A blue outside 0x40..0xBF cannot come from PositionColour and is
    // refused.
    const int blue = GetBValue(colour) - kBlueBase;
    if (blue < 0 || blue > 0x7F) {
        return false;
    }
    screen->x = GetRValue(colour) + 256 * (blue >> 4);
    screen->y = GetGValue(colour) + 256 * (blue & 0xF);
    return true;
}

std::string PositionColourWindow::Describe(const std::string& code) const {
    char* end = 0;
    const unsigned long rgb = std::strtoul(code.c_str(), &end, 16);
    POINT position = {};
    // The code must be exactly six hex digits, with nothing after them. For example "4A4A51" gives
    // (330, 330), which lies in {200, 200, 1000, 740}. Anything else, or a position outside the
    // area, is returned in quotes.
    if (code.size() != 6 || *end != '\0' ||
        !PositionOfColour(RGB(rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF), &position) ||
        !Contains(position)) {
        return "\"" + code + "\"";
    }
    char text[64];
    std::snprintf(text, sizeof text, "%s (painted at %ld, %ld)", code.c_str(), position.x,
                  position.y);
    return text;
}

PositionColourWindow::PositionColourWindow(RECT screenArea) : area(screenArea) {
    window = CreateSampleWindow(kClassName, PositionColourProc, area, 0);
}

PositionColourWindow::~PositionColourWindow() {
    if (window) {
        DestroyWindow(window);
    }
    PumpMessages();
}

bool PositionColourWindow::ShownAt(const std::vector<POINT>& points, DWORD milliseconds,
                                   std::string* failure) const {
    std::vector<PaintedPixel> painted;
    for (const POINT& point : points) {
        painted.push_back({point, PositionColour(point)});
    }
    std::vector<COLORREF> seen;
    if (window && ShowOnScreen(window, painted, milliseconds, &seen)) {
        return true;
    }
    *failure = window ? NotShown("the position window's pixel", painted, seen, milliseconds)
                      : "the position window could not be made";
    return false;
}

bool PositionColourWindow::Contains(POINT screen) const {
    // PtInRect leaves out the right and bottom edges, so the area {200, 200, 1000, 740} holds x
    // from 200 to 999.
    return PtInRect(&area, screen) != 0;
}
