/*
 * Compares the monitors the system lists with an expected layout. HasMonitors enumerates monitors
 * through AddMonitor into a vector. It requires the expected count both from that enumeration and
 * from SM_CMONITORS, and each expected monitor must match a found one by rectangle and primary
 * flag, with names ignored. LayoutToDrive turns a mismatch into a reason to skip, unless the run
 * names a layout in WINE_SESSION_MONITORS.
 */
#include "MonitorLayout.h"

#include <algorithm>

namespace {

BOOL CALLBACK AddMonitor(HMONITOR handle, HDC, LPRECT, LPARAM found) {
    MONITORINFO info = {};
    info.cbSize = sizeof info;
    if (GetMonitorInfoA(handle, &info)) {
        // The system gives no name, so found monitors get an empty one, which Describe leaves out.
        Monitor monitor = {"", info.rcMonitor, (info.dwFlags & MONITORINFOF_PRIMARY) != 0};
        reinterpret_cast<std::vector<Monitor>*>(found)->push_back(monitor);
    }
    // Enumeration goes on past a monitor whose info cannot be read; that monitor is left out of
    // found, so the count check fails.
    return TRUE;
}

bool Same(const Monitor& a, const Monitor& b) {
    return EqualRect(&a.area, &b.area) && a.primary == b.primary;
}

std::string Describe(const std::vector<Monitor>& monitors) {
    std::string text;
    for (const Monitor& monitor : monitors) {
        text += "\n  " + Text(monitor.area) + (monitor.primary ? " primary" : "");
        if (*monitor.name) {
            text += std::string(" (") + monitor.name + ")";
        }
    }
    return text;
}

} // namespace

::testing::AssertionResult HasMonitors(const std::vector<Monitor>& expected) {
    std::vector<Monitor> found;
    EnumDisplayMonitors(0, 0, AddMonitor, reinterpret_cast<LPARAM>(&found));
    const int counted = GetSystemMetrics(SM_CMONITORS);
    // Counting both ways catches a system whose enumeration and SM_CMONITORS disagree: four found
    // but SM_CMONITORS 1 fails.
    bool same = found.size() == expected.size() && counted == static_cast<int>(expected.size());
    for (const Monitor& monitor : expected) {
        same = same && std::any_of(found.begin(), found.end(),
                                   [&](const Monitor& seen) { return Same(seen, monitor); });
    }
    ::testing::AssertionResult result =
        same ? ::testing::AssertionSuccess() : ::testing::AssertionFailure();
    // Both lists are attached whether the check passed or failed, so a passing assertion also
    // carries the layout.
    return result << "expected " << expected.size() << " monitors:" << Describe(expected)
                  << "\nthe system lists " << found.size() << " (SM_CMONITORS " << counted
                  << "):" << Describe(found);
}

::testing::AssertionResult LayoutToDrive(const std::vector<Monitor>& expected) {
    char layout[64] = "";
    const DWORD length = GetEnvironmentVariableA("WINE_SESSION_MONITORS", layout, sizeof layout);
    const ::testing::AssertionResult has = HasMonitors(expected);
    // A variable too long for the buffer makes GetEnvironmentVariableA return the size it needs,
    // which is 64 or more, so it counts as unset. Where the variable is set, a mismatch still
    // succeeds here, and the test's own HasMonitors check then fails it.
    if (has || (length > 0 && length < sizeof layout)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "needs " << expected.size()
           << " monitors of 800x600 in the layout below, which this machine has not\n"
           << has.message();
}
