// A borderless top-level window whose every pixel's colour tells that
// pixel's own screen position, so that a colour read back names the pixel it
// was read from.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// The colour painted at a screen position: red is the low byte of x, green
// the low byte of y, blue 0x40 + 16 * (x / 256) + y / 256. No position below
// 2048 x 4096 gets black or white, which the picker refuses to pick.
COLORREF PositionColour(POINT screen);
// The position a colour names; false for a colour that no position has.
bool PositionOfColour(COLORREF colour, POINT* screen);

class PositionColourWindow {
  public:
    explicit PositionColourWindow(RECT screenArea);
    ~PositionColourWindow();
    PositionColourWindow(const PositionColourWindow&) = delete;
    PositionColourWindow& operator=(const PositionColourWindow&) = delete;

    HWND Handle() const { return window; }
    const RECT& Area() const { return area; }
    bool Contains(POINT screen) const;
    // A code as the picker shows it, and where this window paints that
    // colour, if it does.
    std::string Describe(const std::string& code) const;
    // True once the screen shows at each point the colour painted there
    // (ShowOnScreen); otherwise `failure` names the first point it did not.
    bool ShownAt(const std::vector<POINT>& points, DWORD milliseconds, std::string* failure) const;

  private:
    HWND window = 0;
    RECT area;
};
