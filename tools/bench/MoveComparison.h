// Pointer-move cost of the picker against the mandated-work dialog, measured
// in one run: rounds in which each of the two is started afresh, alone on the
// desktop, sent the same moves and closed, the two taking turns to go first.
#pragma once

#include "DialogPrograms.h"

#include <string>

// Mean seconds per operation.
struct MoveCosts {
    double picker;    // WM_MOUSEMOVE sent to the picker and handled
    double mandated;  // the same, sent to the mandated-work dialog
    double pixelRead; // CreateDCA("DISPLAY") + GetPixel + DeleteDC, here
    double ignored;   // a message the picker ignores, sent to it
    int count;        // operations of each kind
};

// `count` moves to each dialog. The pixel reads and the ignored messages are
// timed in the picker's turns, beside its moves, for information.
bool MeasureMoveCosts(const DialogPrograms& programs, int count, MoveCosts* costs,
                      std::string* error);
