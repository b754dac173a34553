// Start-up: from CreateProcessA to a complete handle file, for the picker, the
// mandated-work dialog and the bare dialog, started in turn.
#pragma once

#include "DialogPrograms.h"

#include <string>

struct StartupTimes {
    double picker;   // median seconds
    double mandated; // median seconds
    double bare;     // median seconds
    int starts;      // of each program
};

// One start of each goes first, untimed, so that all are timed with their
// files in the cache. Then `starts` rounds, each starting the three in turn:
// the picker and the mandated-work dialog swap places every round, so that
// neither always follows the same program; the bare dialog comes last. Every
// start is closed with WM_CLOSE before the next.
bool MeasureStartups(const DialogPrograms& programs, int starts, StartupTimes* times,
                     std::string* error);
