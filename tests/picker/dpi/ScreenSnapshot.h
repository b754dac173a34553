// The whole screen copied once, so that many of its pixels can be read
// without one device context per pixel.
#pragma once

#include <windows.h>

#include <vector>

class ScreenSnapshot {
  public:
    ScreenSnapshot();

    bool Taken() const { return !pixels.empty(); }
    // CLR_INVALID outside the screen.
    COLORREF Pixel(POINT screen) const;

  private:
    int width = 0;
    int height = 0;
    std::vector<DWORD> pixels;
};

// A top-down 32-bit DIB of width x height, whose pixels are 0x00RRGGBB.
BITMAPINFO TopDownRgbBitmapInfo(int width, int height);
