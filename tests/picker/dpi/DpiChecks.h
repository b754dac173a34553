// The checks of the DPI proof, written once and run against the picker and
// its control alike. Each returns what it found in its message, right or
// wrong, so that a run shows how many points each program read right.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "PickerRun.h"
#include "PositionColourWindow.h"

// Bounds of the waits: generous, since a loaded machine slows Wine down.
enum : DWORD {
    kAppearMs = 30000,
    kReactMs = 5000,
    kExitMs = 10000,
};

// This process declares per-monitor awareness and is told the session's DPI.
::testing::AssertionResult SeesTheSessionDpi(UINT expectedDpi);

// The window shows at each point the colour of that point's own position.
::testing::AssertionResult ShowsItsOwnPositions(const PositionColourWindow& window,
                                                const std::vector<POINT>& points);

// Waits until the dialog is in the foreground and painted.
::testing::AssertionResult DialogReady(HWND dialog);

// The dialog's frame, in physical pixels, starts at the screen's origin.
::testing::AssertionResult DialogStandsAtOrigin(HWND dialog);

// Points of the dialog whose moves reach the dialog itself and whose pixels
// stay put while the preview changes. Consecutive points differ in colour,
// so that a label left from the point before cannot pass, and the last is
// neither black nor white, so that a right press there picks. On a display
// scaled to `dpi`, every point's colour also differs from the pixels around
// the point that a program without a DPI declaration reads instead. Fewer
// than `count` when the dialog has too few such points.
std::vector<POINT> DialogPointsToCheck(HWND dialog, UINT dpi, size_t count);

// Moves the pointer to each point in turn: the label and the swatch must
// show the colour that this process reads at the pointer's position. Codes
// that `window` (if any) paints are reported with their positions.
::testing::AssertionResult PreviewShowsPixelsUnderPointer(HWND dialog,
                                                          const std::vector<POINT>& points,
                                                          const PositionColourWindow* window);

// With the pointer moved to `pointer`, a right press and release must end
// the run with the code of the pixel there on the clipboard, and exit code 0.
// The point is the one sent, not one read back: under Wine 10 with the X
// pointer grabbed, GetCursorPos was seen to answer the X pointer's own
// position (the screen's centre) a while after the last injected move,
// while the programs' mouse messages kept the injected one.
::testing::AssertionResult RightPressPicksPixelAt(PickerRun& run, POINT pointer,
                                                  const PositionColourWindow* window);
