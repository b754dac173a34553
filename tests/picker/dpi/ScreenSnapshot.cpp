/*
 * Copies the whole primary screen once into a vector of 32-bit pixels, so that many pixels can be
 * read without a device context each. The constructor opens a "DISPLAY" context, blits it into a
 * top-down DIB section sized by SM_CXSCREEN and SM_CYSCREEN, and copies the bits out. Any failure
 * along the way leaves pixels empty and width and height 0, so Taken is false and every Pixel call
 * gives CLR_INVALID.
 */
#include "ScreenSnapshot.h"

BITMAPINFO TopDownRgbBitmapInfo(int width, int height) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

ScreenSnapshot::ScreenSnapshot() {
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    HDC screen = CreateDCA("DISPLAY", 0, 0, 0);
    // The display context is deleted on this early return too, so no path leaks it.
    if (!screen || screenWidth <= 0 || screenHeight <= 0) {
        if (screen) {
            DeleteDC(screen);
        }
        return;
    }
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info = TopDownRgbBitmapInfo(screenWidth, screenHeight);
    void* bits = 0;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, 0, 0);
    if (memory && bitmap && bits) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        if (BitBlt(memory, 0, 0, screenWidth, screenHeight, screen, 0, 0, SRCCOPY)) {
            // GDI may batch the blit, so the DIB's bits are read only after the flush.
            GdiFlush();
            const DWORD* first = static_cast<const DWORD*>(bits);
            // The rows are top-down, so row y starts at y * width, which is the index Pixel uses.
            pixels.assign(first, first + static_cast<size_t>(screenWidth) * screenHeight);
            width = screenWidth;
            height = screenHeight;
        }
        // The DIB section is put back out of the memory context before it is deleted, because a
        // bitmap still selected into a context cannot be freed.
        SelectObject(memory, old);
    }
    if (bitmap) {
        DeleteObject(bitmap);
    }
    if (memory) {
        DeleteDC(memory);
    }
    DeleteDC(screen);
}

COLORREF ScreenSnapshot::Pixel(POINT screen) const {
    if (screen.x < 0 || screen.y < 0 || screen.x >= width || screen.y >= height) {
        return CLR_INVALID;
    }
    // 0x00RRGGBB in the DIB.
    const DWORD pixel = pixels[static_cast<size_t>(screen.y) * width + screen.x];
    // COLORREF keeps red in its low byte, so the channels are reordered: a DIB pixel 0x00112233
    // becomes RGB(0x11, 0x22, 0x33).
    return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}
