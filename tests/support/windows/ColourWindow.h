// A borderless top-level window filled with one colour, for the picker to sample.
#ifndef PICKER_WINE_COLOUR_WINDOW_H
#define PICKER_WINE_COLOUR_WINDOW_H

#include <windows.h>

class ColourWindow {
  public:
    ColourWindow(COLORREF colour, RECT screenArea);
    ~ColourWindow();
    ColourWindow(const ColourWindow&) = delete;
    ColourWindow& operator=(const ColourWindow&) = delete;

    // True once the window is up and the screen shows its colour at the
    // centre (ShowOnScreen); `seen` gets the colour last read there.
    bool WaitUntilShown(DWORD milliseconds, COLORREF* seen = nullptr) const;

    POINT Centre() const;
    HWND Handle() const { return window; }
    COLORREF Colour() const { return colour; }

  private:
    HWND window = 0;
    HBRUSH brush = 0;
    RECT area;
    COLORREF colour;
};

// A borderless top-most popup over screenArea, of a window class registered
// with procedure on first use, shown without activation; userData goes into
// GWLP_USERDATA before the first paint. The procedure should answer
// WM_MOUSEACTIVATE with MA_NOACTIVATE, so that the picker's dialog keeps the keyboard.
HWND CreateSampleWindow(const char* className, WNDPROC procedure, const RECT& screenArea,
                        LONG_PTR userData);

// The colour of one screen pixel, read as the picker reads it.
COLORREF ScreenPixel(POINT screen);

#endif
