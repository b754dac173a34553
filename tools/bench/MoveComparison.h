// Pointer-move cost of the picker against the mandated-work dialog, measured
// side by side: both run at once, and short blocks of the same moves go to
// one and then the other, each block to the dialog standing in front.
#pragma once

#include "DialogPrograms.h"
#include "Ratios.h"

#include <string>

// Mean seconds per operation.
struct MoveCosts {
    double picker;    // WM_MOUSEMOVE sent to the picker and handled
    double mandated;  // the same, sent to the mandated-work dialog
    double pixelRead; // CreateDCA("DISPLAY") + GetPixel + DeleteDC, here
    double ignored;   // a message the picker ignores, sent to it
    int count;        // operations of each kind
    // Each pair of blocks' picker / mandated-work dialog.
    RatioSummary pickerToMandated;
};

// `count` moves to each dialog, in pairs of blocks whose order alternates
// (picker first, then the mandated-work dialog first), so that a change of the
// machine's load falls on both alike. The pixel reads and the ignored
// messages are timed after each pair, for information.
bool MeasureMoveCosts(const DialogPrograms& programs, int count, MoveCosts* costs,
                      std::string* error);
