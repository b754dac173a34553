#include "DpiChecks.h"

#include <cstdlib>
#include <string>

#include "ClipboardText.h"
#include "ColourWindow.h"
#include "GeometryText.h"
#include "PickerView.h"
#include "ScreenSnapshot.h"
#include "SessionDpi.h"
#include "UserInput.h"
#include "WaitChecks.h"

namespace {

RECT ScreenRectOfWindow(HWND window) {
    RECT rect = {};
    GetWindowRect(window, &rect);
    return rect;
}

RECT ScreenRectOfClient(HWND window) {
    RECT rect = {};
    GetClientRect(window, &rect);
    MapWindowPoints(window, 0, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// One pixel further in than the bar's own point: a scaled swatch blends its
// edge with the dialog's face.
POINT SwatchSamplePoint(HWND dialog) {
    POINT point = SwatchBarPoint(dialog);
    ++point.x;
    return point;
}

// A code, and the position it names when the position window paints it.
std::string Describe(const PositionColourWindow* window, const std::string& code) {
    return window ? window->Describe(code) : "\"" + code + "\"";
}

bool Pickable(COLORREF colour) {
    return colour != RGB(0, 0, 0) && colour != RGB(255, 255, 255);
}

// True when a program reading at the unscaled point, or a pixel beside it,
// would read a colour other than the one at `point`.
bool TellsScalingApart(const ScreenSnapshot& screen, POINT point, UINT dpi) {
    const COLORREF colour = screen.Pixel(point);
    const POINT unscaled = UnscaledPoint(point, dpi);
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const POINT beside = {unscaled.x + dx, unscaled.y + dy};
            if (screen.Pixel(beside) == colour) {
                return false;
            }
        }
    }
    return true;
}

// A window's thread handles a paint only once no input waits for it: a part
// of the window made invalid after an input is valid again once the thread
// has handled that input.
bool HandledItsInput(HWND window) {
    return !GetUpdateRect(window, 0, FALSE);
}

bool FarEnough(POINT a, POINT b) {
    return std::abs(a.x - b.x) >= 3 || std::abs(a.y - b.y) >= 3;
}

// The screen can lose a window's pixels after it showed them: before a move
// onto the window, the point shows its colour again.
::testing::AssertionResult ShownIfOnIt(const PositionColourWindow* window, POINT point) {
    if (!window || !window->Contains(point)) {
        return ::testing::AssertionSuccess();
    }
    return ShowsItsOwnPositions(*window, {point});
}

} // namespace

::testing::AssertionResult SeesTheSessionDpi(UINT expectedDpi) {
    const bool aware = ThreadIsPerMonitorAware();
    const UINT system = SystemDpi();
    const UINT context = ScreenContextDpi();
    ::testing::AssertionResult result = aware && system == expectedDpi && context == expectedDpi
                                            ? ::testing::AssertionSuccess()
                                            : ::testing::AssertionFailure();
    return result << "expected a per-monitor aware thread told " << expectedDpi
                  << " DPI; the thread is " << (aware ? "" : "not ")
                  << "per-monitor aware, the system DPI is " << system
                  << ", the screen context's LOGPIXELSX " << context;
}

::testing::AssertionResult ShowsItsOwnPositions(const PositionColourWindow& window,
                                                const std::vector<POINT>& points) {
    std::string failure;
    if (window.ShownAt(points, kAppearMs, &failure)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << failure;
}

::testing::AssertionResult DialogReady(HWND dialog) {
    // Keyboard input goes to the foreground window; the new dialog must be it.
    ::testing::AssertionResult foreground =
        WaitUntilEqual("the foreground window", GetForegroundWindow, dialog, kReactMs);
    if (!foreground) {
        return foreground;
    }
    // Painted once the background shows the face colour and the label's
    // sunken edge its two shades; a few pixels in from each corner, where a
    // scaled dialog shows no blend of two colours.
    const RECT client = ScreenRectOfClient(dialog);
    const RECT label = ScreenRectOfWindow(GetDlgItem(dialog, IDC_HEXCODE));
    const POINT background = {client.left + 3, client.top + 3};
    const POINT shadow = {label.left, label.top + 3};
    const POINT light = {label.right - 1, label.bottom - 4};
    const COLORREF face = GetSysColor(COLOR_3DFACE);
    return WaitUntilSeen(
        "the dialog painted: background " + HexCode(face) + ", the label's edge in two shades",
        [&] {
            return HexCode(ScreenPixel(background)) + " " + HexCode(ScreenPixel(shadow)) + " " +
                   HexCode(ScreenPixel(light));
        },
        [&](const std::string&) {
            return ScreenPixel(background) == face && ScreenPixel(shadow) != ScreenPixel(light);
        },
        kReactMs);
}

::testing::AssertionResult DialogStandsAtOrigin(HWND dialog) {
    const RECT frame = ScreenRectOfWindow(dialog);
    ::testing::AssertionResult result = frame.left == 0 && frame.top == 0
                                            ? ::testing::AssertionSuccess()
                                            : ::testing::AssertionFailure();
    return result << "the dialog's frame is at " << Text(frame)
                  << ", expected its corner at (0, 0)";
}

std::vector<POINT> DialogPointsToCheck(HWND dialog, UINT dpi, size_t count) {
    const RECT client = ScreenRectOfClient(dialog);
    // The Start button keeps moves to itself; the label's text and the
    // swatch change with every move. A pixel around the button and the
    // swatch is left out as well.
    RECT button = ScreenRectOfWindow(GetDlgItem(dialog, IDOK));
    RECT swatch = ScreenRectOfWindow(GetDlgItem(dialog, IDC_SWATCH));
    InflateRect(&button, 1, 1);
    InflateRect(&swatch, 1, 1);
    const RECT text = ScreenRectOfClient(GetDlgItem(dialog, IDC_HEXCODE));
    const RECT* changing[] = {&button, &swatch, &text};

    const ScreenSnapshot screen;
    std::vector<POINT> points;
    if (!screen.Taken()) {
        return points;
    }
    for (LONG y = client.top; y < client.bottom && points.size() < count; ++y) {
        for (LONG x = client.left; x < client.right && points.size() < count; ++x) {
            const POINT point = {x, y};
            bool changes = false;
            for (const RECT* area : changing) {
                changes = changes || PtInRect(area, point);
            }
            if (changes) {
                continue;
            }
            if (!points.empty() && (screen.Pixel(point) == screen.Pixel(points.back()) ||
                                    !FarEnough(point, points.back()))) {
                continue;
            }
            if (dpi != USER_DEFAULT_SCREEN_DPI && !TellsScalingApart(screen, point, dpi)) {
                continue;
            }
            points.push_back(point);
        }
    }
    while (!points.empty() && !Pickable(screen.Pixel(points.back()))) {
        points.pop_back();
    }
    return points;
}

::testing::AssertionResult PreviewShowsPixelsUnderPointer(HWND dialog,
                                                          const std::vector<POINT>& points,
                                                          const PositionColourWindow* window) {
    if (points.empty()) {
        return ::testing::AssertionFailure() << "no points to check";
    }
    size_t right = 0;
    ::testing::Message rights;
    ::testing::Message wrongs;
    for (const POINT& point : points) {
        ::testing::AssertionResult shown = ShownIfOnIt(window, point);
        if (!shown) {
            return shown;
        }
        const std::string before = LabelText(dialog);
        POINT reached = {};
        if (!MovePointerTo(point, &reached)) {
            return ::testing::AssertionFailure()
                   << "waited " << kPointerArrivalMs << " ms for the pointer sent to "
                   << Text(point) << "; it is at " << Text(reached);
        }
        const std::string expected = HexCode(ScreenPixel(point));
        if (expected == before) {
            return ::testing::AssertionFailure()
                   << "the label shows " << before << " before the move to " << Text(point)
                   << ", whose pixel has that colour: the point cannot tell";
        }
        // The program's reading here: the first new text after the move, or
        // the text once the program has handled the move, for a program
        // that read the colour it showed before.
        std::string label = before;
        const HWND labelWindow = GetDlgItem(dialog, IDC_HEXCODE);
        RECT corner = {0, 0, 1, 1};
        InvalidateRect(labelWindow, &corner, FALSE);
        WaitFor(
            [&] {
                label = LabelText(dialog);
                return label != before || HandledItsInput(labelWindow);
            },
            kReactMs);
        label = LabelText(dialog);
        // The swatch repaints after the label, in the program's own time.
        const POINT bar = SwatchSamplePoint(dialog);
        std::string swatch;
        WaitFor(
            [&] {
                swatch = HexCode(ScreenPixel(bar));
                return swatch == label;
            },
            kReactMs);
        if (label == expected && swatch == expected) {
            ++right;
            rights << " " << Text(point) << " " << expected;
            continue;
        }
        wrongs << "; at " << Text(point) << " the pixel is " << Describe(window, expected)
               << ", the label showed " << Describe(window, label) << ", the swatch "
               << Describe(window, swatch);
    }
    ::testing::AssertionResult result =
        right == points.size() ? ::testing::AssertionSuccess() : ::testing::AssertionFailure();
    return result << right << " of " << points.size() << " points right:" << rights << wrongs;
}

::testing::AssertionResult RightPressPicksPixelAt(PickerRun& run, POINT pointer,
                                                  const PositionColourWindow* window) {
    ::testing::AssertionResult shown = ShownIfOnIt(window, pointer);
    if (!shown) {
        return shown;
    }
    POINT reached = {};
    if (!MovePointerTo(pointer, &reached)) {
        return ::testing::AssertionFailure()
               << "waited " << kPointerArrivalMs << " ms for the pointer sent to " << Text(pointer)
               << "; it is at " << Text(reached);
    }
    const COLORREF pixel = ScreenPixel(pointer);
    const std::string expected = HexCode(pixel);
    if (!Pickable(pixel)) {
        return ::testing::AssertionFailure() << "the pixel at " << Text(pointer) << " is "
                                             << expected << ", which cannot be picked";
    }
    std::string before;
    ReadClipboardText(&before);
    PressRightButton();
    ReleaseRightButton();
    DWORD code = 0;
    if (!run.WaitForExit(kExitMs, &code)) {
        return ::testing::AssertionFailure()
               << "still running " << kExitMs << " ms after a right press at " << Text(pointer)
               << " over " << Describe(window, expected) << ": it refused the pick";
    }
    if (code != 0) {
        return ::testing::AssertionFailure() << "exit code " << code << ", not 0";
    }
    // The picker puts the text on the clipboard before it ends; another
    // program may see it a moment later.
    std::string text = before;
    WaitFor([&] { return ReadClipboardText(&text) && text != before; }, kReactMs);
    ::testing::AssertionResult result =
        text == expected ? ::testing::AssertionSuccess() : ::testing::AssertionFailure();
    return result << "a right press at " << Text(pointer) << " over " << Describe(window, expected)
                  << " left " << Describe(window, text) << " on the clipboard";
}
