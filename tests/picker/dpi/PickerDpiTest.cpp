// The picker's DPI promise at whatever DPI the session has: the real picker
// reads the physical pixel under the pointer, and its control, built without
// the DPI declaration, is caught reading another one on a scaled display.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "ClipboardText.h"
#include "DpiChecks.h"
#include "PickerRun.h"
#include "PickerView.h"
#include "PositionColourWindow.h"
#include "SessionDpi.h"
#include "UserInput.h"
#include "WaitChecks.h"

namespace {

// The position window lies right of and below the dialog at every DPI.
const RECT kPositionArea = {200, 200, 1000, 740};
// Where the pointer goes while picking. Scaled down to 120 or 144 DPI, as a
// program without a DPI declaration sees them, they still lie on the
// position window, so a wrong reading names the pixel it came from; none lies
// on a seam where a colour byte wraps.
const POINT kPickingPoints[] = {{330, 330}, {620, 410}, {930, 700}, {450, 720}, {800, 350}};
const POINT kRestingPoint = {700, 650};
const size_t kDialogPointCount = 6;

// The scaled displays on which the control's failure was measured to be
// reliable: every check, every run, on Wine 10.
const UINT kControlCaughtAt[] = {120, 144};

enum class Outcome { Holds, Fails, Reported };

struct Program {
    const char* name;
    const char* file;
    bool declaresDpiAwareness;
};

const Program kPrograms[] = {
    {"Picker", "picker.exe", true},
    {"ControlWithoutDpiDeclaration", "picker_dpi_unaware.exe", false},
};

Outcome ExpectedOutcome(const Program& program, UINT dpi) {
    if (program.declaresDpiAwareness || dpi == USER_DEFAULT_SCREEN_DPI) {
        return Outcome::Holds;
    }
    const UINT* end = kControlCaughtAt + sizeof kControlCaughtAt / sizeof kControlCaughtAt[0];
    return std::find(kControlCaughtAt, end, dpi) != end ? Outcome::Fails : Outcome::Reported;
}

std::vector<POINT> PickingPoints() {
    return std::vector<POINT>(std::begin(kPickingPoints), std::end(kPickingPoints));
}

TEST(SessionDpi, IsTheOneTheSessionWasSetUpWith) {
    EXPECT_TRUE(SeesTheSessionDpi(ExpectedSessionDpi()));
}

// The test's own reads are physical: the window it paints reads back, at
// every point the picking checks use and where an unaware program would read
// them, the colour of that very position.
TEST(PositionColourWindow, ShowsTheColourOfEachOfItsPositions) {
    PositionColourWindow window(kPositionArea);
    std::vector<POINT> points = PickingPoints();
    for (const POINT& point : kPickingPoints) {
        for (UINT dpi : {120u, 144u}) {
            const POINT unscaled = UnscaledPoint(point, dpi);
            ASSERT_TRUE(window.Contains(unscaled))
                << point.x << ", " << point.y << " at " << dpi << " DPI";
            points.push_back(unscaled);
        }
    }
    EXPECT_TRUE(ShowsItsOwnPositions(window, points));
}

class PickerAtSessionDpi : public testing::TestWithParam<Program> {
  protected:
    void SetUp() override {
        dpi = ExpectedSessionDpi();
        // A known text, so that a stale code cannot pass for the program's.
        ASSERT_TRUE(PutClipboardText("before"));
        POINT reached = {};
        ASSERT_TRUE(MovePointerTo(kRestingPoint, &reached));
    }

    void TearDown() override {
        run.reset();
        // Start presses the left button and never releases it.
        EXPECT_TRUE(ReleaseHeldButtons()) << "a mouse button stayed down";
    }

    testing::AssertionResult StartProgram() {
        run.reset(new PickerRun(GetParam().file));
        std::string error;
        if (!run->Start(&error)) {
            return testing::AssertionFailure() << error;
        }
        dialog = run->WaitForDialog(kAppearMs);
        if (!dialog) {
            return testing::AssertionFailure()
                   << "no dialog of " << GetParam().file << " within " << kAppearMs << " ms";
        }
        dialogDpi = GetDpiForWindow(dialog);
        return DialogReady(dialog);
    }

    // Start from the keyboard, the pointer on the dialog's background, where
    // the program's own press lands; waits for the capture.
    testing::AssertionResult StartPicking() {
        POINT background = {3, 3};
        ClientToScreen(dialog, &background);
        POINT reached = {};
        if (!MovePointerTo(background, &reached)) {
            return testing::AssertionFailure() << "the pointer did not reach the dialog";
        }
        TapKey(VK_RETURN);
        const DWORD thread = run->ThreadId();
        return WaitUntilEqual(
            "the dialog's capture", [thread] { return CaptureOfThread(thread); }, dialog, kReactMs);
    }

    // Prints what a check found, then asserts the outcome expected of this
    // program at this DPI.
    void Expect(const testing::AssertionResult& found, const char* check) {
        std::printf("[ measured ] %s at %u DPI (its window at %u DPI), %s: %s: %s\n",
                    GetParam().file, dpi, dialogDpi, check, found ? "holds" : "fails",
                    found.message());
        switch (ExpectedOutcome(GetParam(), dpi)) {
        case Outcome::Holds:
            EXPECT_TRUE(found) << check;
            break;
        case Outcome::Fails:
            EXPECT_FALSE(found) << check << ": the control passed, so the check cannot tell a "
                                << "program without the DPI declaration";
            break;
        case Outcome::Reported:
            break;
        }
    }

    UINT dpi = USER_DEFAULT_SCREEN_DPI;
    std::unique_ptr<PickerRun> run;
    HWND dialog = 0;
    // As the system tells this process, while the dialog was up.
    UINT dialogDpi = 0;
};

TEST_P(PickerAtSessionDpi, DialogStandsAtTheOrigin) {
    ASSERT_TRUE(StartProgram());
    EXPECT_TRUE(DialogStandsAtOrigin(dialog));
    PostMessageA(dialog, WM_CLOSE, 0, 0);
}

TEST_P(PickerAtSessionDpi, PreviewAndPickOverTheDialogReadThePhysicalPixel) {
    ASSERT_TRUE(StartProgram());
    const std::vector<POINT> points = DialogPointsToCheck(dialog, dpi, kDialogPointCount);
    ASSERT_GE(points.size(), 3u) << "too few points on the dialog that tell the DPI apart";
    Expect(PreviewShowsPixelsUnderPointer(dialog, points, nullptr), "preview over the dialog");
    Expect(RightPressPicksPixelAt(*run, points.back(), nullptr), "right press over the dialog");
}

TEST_P(PickerAtSessionDpi, PreviewAndPickWhilePickingReadThePhysicalPixel) {
    PositionColourWindow window(kPositionArea);
    ASSERT_TRUE(ShowsItsOwnPositions(window, PickingPoints()));
    ASSERT_TRUE(StartProgram());
    ASSERT_TRUE(StartPicking());
    Expect(PreviewShowsPixelsUnderPointer(dialog, PickingPoints(), &window),
           "preview while picking");
    Expect(RightPressPicksPixelAt(*run, kPickingPoints[0], &window), "right press while picking");
}

std::string ProgramName(const testing::TestParamInfo<Program>& row) {
    return row.param.name;
}

INSTANTIATE_TEST_SUITE_P(AndItsControl, PickerAtSessionDpi, testing::ValuesIn(kPrograms),
                         ProgramName);

} // namespace
