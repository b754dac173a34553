// With the primary bottom-right, the other monitors lie at negative
// coordinates. A window at the primary's corner that holds the mouse capture,
// as the picker's dialog does while picking, must get mouse messages from
// there with negative client coordinates, which only a sign-extending reading
// of lParam (GET_X_LPARAM, GET_Y_LPARAM) gives back.
#include <windows.h>
#include <windowsx.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "ColourWindow.h"
#include "MonitorLayout.h"
#include "PickerView.h"
#include "UserInput.h"
#include "WaitChecks.h"

namespace {

enum : DWORD { kReactMs = 5000 };

// The last mouse messages the capturing window got, as lParam.
struct Received {
    LPARAM move = 0;
    int moves = 0;
    LPARAM rightPress = 0;
    int rightPresses = 0;
};

LRESULT CALLBACK CaptureProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Received* received = reinterpret_cast<Received*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (received && message == WM_MOUSEMOVE) {
        received->move = lParam;
        ++received->moves;
    }
    if (received && message == WM_RBUTTONDOWN) {
        received->rightPress = lParam;
        ++received->rightPresses;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// A captioned window at the primary's corner, as the picker's dialog stands.
HWND CreateCaptureWindow(Received* received) {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = CaptureProc;
    windowClass.hInstance = GetModuleHandleA(0);
    windowClass.hCursor = LoadCursorA(0, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_3DFACE + 1);
    windowClass.lpszClassName = "MonitorCaptureWindow";
    RegisterClassA(&windowClass);
    HWND window =
        CreateWindowExA(0, windowClass.lpszClassName, "capture", WS_POPUP | WS_CAPTION | WS_SYSMENU,
                        0, 0, 200, 150, 0, 0, GetModuleHandleA(0), 0);
    if (window) {
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(received));
        ShowWindow(window, SW_SHOW);
        UpdateWindow(window);
        SetForegroundWindow(window);
    }
    return window;
}

std::string Coordinates(LPARAM lParam) {
    char text[96];
    std::snprintf(text, sizeof text, "(%d, %d) from the words %04X, %04X", GET_X_LPARAM(lParam),
                  GET_Y_LPARAM(lParam), LOWORD(lParam), HIWORD(lParam));
    return text;
}

POINT Decoded(LPARAM lParam) {
    POINT point = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    return point;
}

bool Same(POINT a, POINT b) {
    return a.x == b.x && a.y == b.y;
}

struct Target {
    const char* where;
    POINT screen;
};

// Left of the window, above it, or both, on each of the other monitors,
// from the pixel next to the primary's corner to the virtual screen's.
const Target kTargets[] = {
    {"top-left monitor, next to the primary's corner", {-1, -1}},
    {"top-left monitor", {-700, -500}},
    {"top-left monitor, its top-left pixel", {-800, -600}},
    {"top-right monitor, above the window", {100, -5}},
    {"top-right monitor", {700, -550}},
    {"bottom-left monitor, left of the window", {-5, 60}},
    {"bottom-left monitor", {-640, 580}},
};

class CaptureAtNegativeCoordinates : public testing::Test {
  protected:
    void SetUp() override {
        SKIP_WITHOUT_LAYOUT(kPrimaryBottomRight);
        ASSERT_TRUE(HasMonitors(kPrimaryBottomRight));
        window = CreateCaptureWindow(&received);
        ASSERT_TRUE(window) << "the capturing window could not be made";
        ASSERT_TRUE(WaitUntilEqual("the foreground window", GetForegroundWindow, window, kReactMs));
        POINT inside = {20, 20};
        ClientToScreen(window, &inside);
        POINT reached = {};
        ASSERT_TRUE(MovePointerTo(inside, &reached)) << "the pointer is at " << Text(reached);
        // As the picker does: the left button goes down, then the capture.
        PressLeftButton();
        SetCapture(window);
        ASSERT_EQ(window, GetCapture());
    }

    void TearDown() override {
        ReleaseCapture();
        EXPECT_TRUE(ReleaseHeldButtons()) << "a mouse button stayed down";
        if (window) {
            DestroyWindow(window);
        }
        PumpMessages();
    }

    POINT ClientPoint(POINT screen) const {
        POINT origin = {0, 0};
        ClientToScreen(window, &origin);
        POINT client = {screen.x - origin.x, screen.y - origin.y};
        return client;
    }

    Received received;
    HWND window = 0;
};

TEST_F(CaptureAtNegativeCoordinates, MovesArriveSignExtended) {
    for (const Target& target : kTargets) {
        const POINT expected = ClientPoint(target.screen);
        const int before = received.moves;
        POINT reached = {};
        ASSERT_TRUE(MovePointerTo(target.screen, &reached))
            << "sent to " << Text(target.screen) << " on the " << target.where
            << "; the pointer is at " << Text(reached);
        std::string last = "no move";
        const bool arrived = WaitFor(
            [&] {
                if (received.moves == before) {
                    return false;
                }
                last = Coordinates(received.move);
                return Same(Decoded(received.move), expected);
            },
            kReactMs);
        EXPECT_TRUE(arrived) << "pointer at " << Text(target.screen) << " on the " << target.where
                             << ": expected a move at client " << Text(expected)
                             << "; the last move the capture got: " << last;
        std::printf("[ recorded ] pointer at %s on the %s: the capture got client %s\n",
                    Text(target.screen).c_str(), target.where, last.c_str());
    }
}

TEST_F(CaptureAtNegativeCoordinates, RightPressArrivesSignExtended) {
    const Target& target = kTargets[1];
    const POINT expected = ClientPoint(target.screen);
    POINT reached = {};
    ASSERT_TRUE(MovePointerTo(target.screen, &reached)) << "the pointer is at " << Text(reached);
    PressRightButton();
    ReleaseRightButton();
    std::string last = "no right press";
    const bool arrived = WaitFor(
        [&] {
            if (!received.rightPresses) {
                return false;
            }
            last = Coordinates(received.rightPress);
            return Same(Decoded(received.rightPress), expected);
        },
        kReactMs);
    EXPECT_TRUE(arrived) << "right press at " << Text(target.screen) << " on the " << target.where
                         << ": expected client " << Text(expected) << "; got " << last;
}

// What the display's device context and the screen's read at points on each
// monitor, printed for the record; only the layout and that each window was
// made are checked, and a second lets them paint. Under Wine the "DISPLAY"
// context was seen to take the virtual screen's corner as its origin, where
// Windows takes the primary's.
TEST(ScreenReadsAtNegativeCoordinates, AreRecorded) {
    SKIP_WITHOUT_LAYOUT(kPrimaryBottomRight);
    ASSERT_TRUE(HasMonitors(kPrimaryBottomRight));
    const COLORREF colours[] = {RGB(0xC0, 0x20, 0x30), RGB(0x20, 0xB0, 0x40), RGB(0x30, 0x40, 0xD0),
                                RGB(0xE0, 0xA0, 0x10)};
    const RECT part = {300, 200, 700, 500};
    std::vector<std::unique_ptr<ColourWindow>> windows;
    for (size_t i = 0; i < 4; ++i) {
        RECT area = part;
        OffsetRect(&area, kPrimaryBottomRight[i].area.left, kPrimaryBottomRight[i].area.top);
        windows.emplace_back(new ColourWindow(colours[i], area));
        ASSERT_TRUE(windows.back()->Handle()) << "no window on the " << kPrimaryBottomRight[i].name;
    }
    Settle(1000);
    // Names the window whose colour a read gave.
    auto named = [&](COLORREF colour) {
        std::string text = colour == CLR_INVALID ? "CLR_INVALID" : HexCode(colour);
        for (size_t i = 0; i < 4; ++i) {
            if (colour == colours[i]) {
                text += std::string(" (the ") + kPrimaryBottomRight[i].name + "'s window)";
            }
        }
        return text;
    };
    HDC display = CreateDCA("DISPLAY", 0, 0, 0);
    HDC screen = GetDC(0);
    ASSERT_TRUE(display && screen);
    const POINT corner = {GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN)};
    std::printf("[ recorded ] virtual screen from %s, each window over %s of its monitor\n",
                Text(corner).c_str(), Text(part).c_str());
    for (size_t i = 0; i < 4; ++i) {
        const POINT centre = windows[i]->Centre();
        const POINT points[] = {centre, {centre.x - 150, centre.y + 100}};
        for (const POINT& point : points) {
            std::printf("[ recorded ] at %s on the %s, painted %s: CreateDCA(\"DISPLAY\") reads "
                        "%s, GetDC(NULL) reads %s\n",
                        Text(point).c_str(), kPrimaryBottomRight[i].name,
                        HexCode(colours[i]).c_str(),
                        named(GetPixel(display, point.x, point.y)).c_str(),
                        named(GetPixel(screen, point.x, point.y)).c_str());
        }
    }
    ReleaseDC(0, screen);
    DeleteDC(display);
}

} // namespace
