// The monitors a session is expected to have, and the check that it has
// them, so that a run that fell back to one monitor cannot pass.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GeometryText.h"

struct Monitor {
    const char* name;
    RECT area;
    bool primary;
};

// Four 800x600 monitors in two rows of two, the primary top-left.
const Monitor kTwoByTwo[] = {
    {"top-left (primary)", {0, 0, 800, 600}, true},
    {"top-right", {800, 0, 1600, 600}, false},
    {"bottom-left", {0, 600, 800, 1200}, false},
    {"bottom-right", {800, 600, 1600, 1200}, false},
};

// The same four with the primary bottom-right: the others lie left of it,
// above it, or both, at negative coordinates.
const Monitor kPrimaryBottomRight[] = {
    {"top-left", {-800, -600, 0, 0}, false},
    {"top-right", {0, -600, 800, 0}, false},
    {"bottom-left", {-800, 0, 0, 600}, false},
    {"bottom-right (primary)", {0, 0, 800, 600}, true},
};

// The system lists exactly these monitors (in any order), this primary at
// (0, 0), and as many in SM_CMONITORS.
::testing::AssertionResult HasMonitors(const std::vector<Monitor>& expected);

template <size_t N>::testing::AssertionResult HasMonitors(const Monitor (&expected)[N]) {
    return HasMonitors(std::vector<Monitor>(expected, expected + N));
}

// Where the run was set up with several monitors (WINE_SESSION_MONITORS names
// the layout) their absence is a fault; elsewhere the machine's monitors are
// its own, and a suite that needs a layout skips. Gives success to go on, or
// the reason to skip.
::testing::AssertionResult LayoutToDrive(const std::vector<Monitor>& expected);

template <size_t N>::testing::AssertionResult LayoutToDrive(const Monitor (&expected)[N]) {
    return LayoutToDrive(std::vector<Monitor>(expected, expected + N));
}

// Skips the test, with the reason, where LayoutToDrive gives one.
#define SKIP_WITHOUT_LAYOUT(expected)                                                              \
    do {                                                                                           \
        const ::testing::AssertionResult layout_ = LayoutToDrive(expected);                        \
        if (!layout_) {                                                                            \
            GTEST_SKIP() << layout_.message();                                                     \
        }                                                                                          \
    } while (0)

// The name of the expected monitor that holds `screen`, or "no monitor".
template <size_t N> std::string MonitorOf(const Monitor (&monitors)[N], POINT screen) {
    for (const Monitor& monitor : monitors) {
        if (PtInRect(&monitor.area, screen)) {
            return monitor.name;
        }
    }
    return "no monitor";
}
