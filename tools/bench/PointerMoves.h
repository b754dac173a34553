// Pointer moves sent to a dialog, and the work they are measured beside, each
// timed over a stretch of moves.
#pragma once

#include <windows.h>

// Sends `count` WM_MOUSEMOVE messages to the dialog with SendMessageA, points
// `first` on of a walk over its client area row by row, so that a later call
// goes on where an earlier one stopped. Returns the seconds they took.
double SendMoves(HWND dialog, int first, int count);

// CreateDCA("DISPLAY") + GetPixel + DeleteDC in this process, at the screen
// pixels of the same moves. Returns the seconds they took.
double TimePixelReads(HWND dialog, int first, int count);

// `count` messages that the dialog ignores, sent to it. Returns the seconds
// they took.
double TimeIgnoredMessages(HWND dialog, int count);
