// Start-up: from CreateProcessA to a complete handle file, for the picker, the
// mandated-work dialog and the bare dialog, started in turn.
#pragma once

#include "DialogPrograms.h"
#include "Ratios.h"

#include <string>

struct StartupTimes {
    double picker;   // median seconds
    double mandated; // median seconds
    double bare;     // median seconds
    // Each round's picker / mandated-work dialog.
    RatioSummary pickerToMandated;
    int starts; // of the picker and of the mandated-work dialog (twice as many bare)
};

// One start of each goes first, untimed, so that all are timed with their
// files in the cache. Then `starts` rounds of one start of the picker and one
// of the mandated-work dialog, taking turns to go first, each after a start of
// the bare dialog. Every start is closed with WM_CLOSE before the next.
bool MeasureStartups(const DialogPrograms& programs, int starts, StartupTimes* times,
                     std::string* error);
