// The picker on every monitor of four: while picking, the label and the
// swatch follow the pixel under the pointer wherever it is, and a right
// press on a monitor other than the primary picks that monitor's pixel.
#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "MonitorLayout.h"
#include "PickerOnWine.h"
#include "PickerView.h"
#include "PositionColourWindow.h"
#include "UserInput.h"
#include "WaitChecks.h"

namespace {

// Each monitor holds a position window over this part of it, away from the
// dialog at the primary's corner; every pixel's colour names its position,
// so no two monitors show the same colour at the same offset.
const RECT kWindowPart = {150, 150, 750, 550};
// Where the pointer goes on each monitor, as offsets from its corner.
const POINT kOffsets[] = {{300, 250}, {620, 480}};

POINT OnMonitor(const Monitor& monitor, POINT offset) {
    POINT point = {monitor.area.left + offset.x, monitor.area.top + offset.y};
    return point;
}

const Monitor& Primary() {
    return kTwoByTwo[0];
}

const Monitor& BottomRight() {
    return kTwoByTwo[3];
}

// A code as the label shows it, with the position and monitor whose pixel
// has that colour, if one has.
std::string Describe(const std::string& code) {
    POINT position = {};
    unsigned long rgb = 0;
    if (code.size() != 6 || std::sscanf(code.c_str(), "%lx", &rgb) != 1 ||
        !PositionOfColour(RGB(rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF), &position)) {
        return "\"" + code + "\"";
    }
    return code + " (the colour of " + Text(position) + " on the " +
           MonitorOf(kTwoByTwo, position) + " monitor)";
}

class PickerOnEveryMonitor : public PickerOnWine {
  protected:
    void SetUp() override {
        PickerOnWine::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        SKIP_WITHOUT_LAYOUT(kTwoByTwo);
        ASSERT_TRUE(HasMonitors(kTwoByTwo));
        for (const Monitor& monitor : kTwoByTwo) {
            RECT area = kWindowPart;
            OffsetRect(&area, monitor.area.left, monitor.area.top);
            windows.emplace_back(new PositionColourWindow(area));
        }
    }

    // The window on each monitor shows its own positions, and none shows
    // the colour that the primary has at the same offset.
    ::testing::AssertionResult WindowsShown() const {
        for (size_t i = 0; i < windows.size(); ++i) {
            const Monitor& monitor = kTwoByTwo[i];
            std::vector<POINT> points;
            for (const POINT& offset : kOffsets) {
                points.push_back(OnMonitor(monitor, offset));
            }
            std::string failure;
            if (!windows[i]->ShownAt(points, kAppearMs, &failure)) {
                return ::testing::AssertionFailure()
                       << "on the " << monitor.name << " monitor, " << failure;
            }
            for (const POINT& offset : kOffsets) {
                const POINT point = OnMonitor(monitor, offset);
                const POINT same = OnMonitor(Primary(), offset);
                if (&monitor != &Primary() && ScreenPixel(same) == ScreenPixel(point)) {
                    return ::testing::AssertionFailure()
                           << "the pixel at " << Text(point) << " on the " << monitor.name
                           << " monitor has the colour of the primary's at " << Text(same);
                }
            }
        }
        return ::testing::AssertionSuccess();
    }

    // Moves the pointer there; the label and the swatch must show the
    // colour painted there.
    ::testing::AssertionResult PreviewAt(const Monitor& monitor, POINT point) {
        const std::string expected = HexCode(PositionColour(point));
        // The screen can lose a window's pixels after it showed them.
        std::string failure;
        for (const auto& window : windows) {
            if (window->Contains(point) && !window->ShownAt({point}, kAppearMs, &failure)) {
                return ::testing::AssertionFailure() << failure;
            }
        }
        ::testing::AssertionResult moved = MovePointer(point);
        if (!moved) {
            return moved;
        }
        std::string label;
        const bool labelRight = WaitFor(
            [&] {
                label = Label();
                return label == expected;
            },
            kReactMs);
        const POINT bar = SwatchBarPoint(dialog);
        std::string swatch;
        const bool swatchRight = WaitFor(
            [&] {
                swatch = HexCode(ScreenPixel(bar));
                return swatch == expected;
            },
            kReactMs);
        if (labelRight && swatchRight) {
            std::printf("[ measured ] pointer at %s on the %s monitor: label and swatch show %s\n",
                        Text(point).c_str(), monitor.name, Describe(expected).c_str());
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure()
               << "pointer at " << Text(point) << " on the " << monitor.name
               << " monitor: expected " << Describe(expected) << "; the label shows "
               << Describe(label) << ", the swatch " << Describe(swatch);
    }

    std::vector<std::unique_ptr<PositionColourWindow>> windows;
};

TEST(SessionMonitors, AreFourInTwoRowsWithThePrimaryTopLeft) {
    SKIP_WITHOUT_LAYOUT(kTwoByTwo);
    EXPECT_TRUE(HasMonitors(kTwoByTwo));
}

TEST_F(PickerOnEveryMonitor, PreviewFollowsThePointerOnEachMonitorAndPicksOnTheBottomRight) {
    ASSERT_TRUE(WindowsShown());
    ASSERT_TRUE(StartPicker());
    ASSERT_TRUE(StartPickingWithKey());
    for (const Monitor& monitor : kTwoByTwo) {
        for (const POINT& offset : kOffsets) {
            EXPECT_TRUE(PreviewAt(monitor, OnMonitor(monitor, offset)));
        }
    }

    const POINT pick = OnMonitor(BottomRight(), kOffsets[0]);
    const std::string code = HexCode(PositionColour(pick));
    ASSERT_TRUE(PreviewAt(BottomRight(), pick));
    PressRightButton();
    ReleaseRightButton();
    EXPECT_TRUE(EndedWith(code)) << "right press at " << Text(pick) << " on the "
                                 << BottomRight().name << " monitor, expected " << Describe(code);
}

} // namespace
