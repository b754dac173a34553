/*
 * Fixture helpers that start the picker as a separate run and read its dialog back from the screen
 * and clipboard. SetUp puts a known clipboard text and parks the pointer. StartPicker starts a
 * PickerRun and waits until its dialog is found, is the foreground window and is painted.
 * StartPickingWithKey taps a key over the background and waits for the dialog to hold the capture.
 * EndedWith waits for exit code 0 and the expected clipboard text. The dialog handle that
 * StartPicker sets is read by every later helper, so it must have succeeded first.
 */
#include "PickerOnWine.h"

#include <ostream>

#include "ClipboardText.h"
#include "ColourWindow.h"
#include "GeometryText.h"
#include "PickerView.h"
#include "UserInput.h"
#include "WaitChecks.h"

namespace {

// The dialog's pixels that show whether it has been painted whole.
struct DialogPixels {
    // A pixel of the dialog's own client area, read at BackgroundPoint.
    COLORREF background;
    COLORREF labelInside;
    // labelShadow and labelLight are opposite corners of the label's window rectangle, which
    // differ once its sunken edge is drawn.
    COLORREF labelShadow;
    COLORREF labelLight;
};

// Writes the four pixels as hex codes, for the message of a dialog that never painted.
std::ostream& operator<<(std::ostream& out, const DialogPixels& pixels) {
    return out << "background " << HexCode(pixels.background) << ", label inside "
               << HexCode(pixels.labelInside) << ", label edge " << HexCode(pixels.labelShadow)
               << " and " << HexCode(pixels.labelLight);
}

} // namespace

void PickerOnWine::SetUp() {
    // A known text, so that a stale "#" or code cannot pass for the picker's.
    ASSERT_TRUE(PutClipboardText("before"));
    // Each test starts with the pointer at the same point.
    ASSERT_TRUE(MovePointer(kRestingPoint));
}

void PickerOnWine::TearDown() {
    // This also runs when StartPicker never ran or failed early.
    run.reset();
    // The picker's Start presses the left button and never releases it.
    EXPECT_TRUE(ReleaseHeldButtons()) << "a mouse button stayed down";
}

::testing::AssertionResult PickerOnWine::StartPicker() {
    // A new run replaces any earlier one held by the fixture.
    run.reset(new PickerRun);
    std::string error;
    if (!run->Start(&error)) {
        return ::testing::AssertionFailure() << error;
    }
    // On timeout dialog stays 0, and the helpers that read it give no meaningful result.
    dialog = run->WaitForDialog(kAppearMs);
    if (!dialog) {
        return ::testing::AssertionFailure() << "no picker dialog within " << kAppearMs << " ms";
    }
    // Keyboard input goes to the foreground window; the new dialog must be it.
    ::testing::AssertionResult foreground =
        WaitUntilEqual("the foreground window", GetForegroundWindow, dialog, kReactMs);
    if (!foreground) {
        return foreground;
    }
    // Painted once the background and the label's inside show the face
    // colour, and the label's sunken edge its two shades. Tests read these
    // pixels as the colours the picker is to show.
    const HWND label = GetDlgItem(dialog, IDC_HEXCODE);
    // The window rectangle includes the label's edge and the client rectangle lies inside it. For
    // a frame {100, 50, 200, 70}, shadow is (100, 50) and light is (199, 69).
    const RECT frame = ControlRect(IDC_HEXCODE);
    RECT client = {};
    GetClientRect(label, &client);
    POINT inside = {client.right - 1, client.bottom - 1};
    ClientToScreen(label, &inside);
    const POINT background = BackgroundPoint();
    const POINT shadow = {frame.left, frame.top};
    const POINT light = {frame.right - 1, frame.bottom - 1};
    // The background and the label's inside are expected in the system's 3D face colour.
    const COLORREF face = GetSysColor(COLOR_3DFACE);
    return WaitUntilSeen(
        "the dialog painted: background and label inside " + HexCode(face) +
            ", the label's edge in two shades",
        [&] {
            // All four pixels are read in the same poll, so a timeout reports one set seen
            // together.
            DialogPixels pixels = {ScreenPixel(background), ScreenPixel(inside),
                                   ScreenPixel(shadow), ScreenPixel(light)};
            return pixels;
        },
        [face](const DialogPixels& pixels) {
            // Only a difference between the two edge shades is required, not particular shades.
            return pixels.background == face && pixels.labelInside == face &&
                   pixels.labelShadow != pixels.labelLight;
        },
        kReactMs);
}

::testing::AssertionResult PickerOnWine::StartPickingWithKey(WORD virtualKey) {
    ::testing::AssertionResult moved = MovePointer(BackgroundPoint());
    // A failed move is returned as it is, and no key is tapped.
    if (!moved) {
        return moved;
    }
    TapKey(virtualKey);
    return CaptureHeld();
}

::testing::AssertionResult PickerOnWine::CaptureHeld() const {
    // The wait passes once the picker's thread reports the dialog as its capture.
    auto capture = [this] { return Capture(); };
    return WaitUntilEqual("the picker's capture", capture, dialog, kReactMs);
}

::testing::AssertionResult PickerOnWine::EndedWith(const std::string& clipboard) {
    DWORD code = 0;
    // The exit code and clipboard are checked only after the process has ended within kExitMs.
    if (!run->WaitForExit(kExitMs, &code)) {
        return ::testing::AssertionFailure() << "picker still running after " << kExitMs << " ms";
    }
    if (code != 0) {
        return ::testing::AssertionFailure() << "picker's exit code is " << code << ", not 0";
    }
    // SetUp left "before" on the clipboard, so a picker that never wrote its code fails here.
    return WaitUntilEqual(
        "the clipboard's text", [this] { return Clipboard(); }, clipboard, kReactMs);
}

::testing::AssertionResult PickerOnWine::MovePointer(POINT screen) {
    POINT reached = {};
    // reached holds where the pointer ended even on failure, and the message reports it.
    if (MovePointerTo(screen, &reached)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "waited " << kPointerArrivalMs << " ms for the pointer sent to " << screen.x << ", "
           << screen.y << "; it is at " << reached.x << ", " << reached.y;
}

::testing::AssertionResult PickerOnWine::MovePointerOnto(const ColourWindow& window) {
    ::testing::AssertionResult shown = Shown(window);
    if (!shown) {
        return shown;
    }
    return MovePointer(window.Centre());
}

::testing::AssertionResult PickerOnWine::Shown(const ColourWindow& window) const {
    // Handle 0 means the window was never made, so this fails without waiting.
    if (!window.Handle()) {
        return ::testing::AssertionFailure()
               << "the colour window " << HexCode(window.Colour()) << " could not be made";
    }
    COLORREF seen = CLR_INVALID;
    // seen keeps the last colour read at the centre, for the failure message.
    if (window.WaitUntilShown(kAppearMs, &seen)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "waited " << kAppearMs << " ms for the colour window's centre to be "
           << HexCode(window.Colour()) << "; last seen: " << HexCode(seen);
}

POINT PickerOnWine::ScreenPointOfClient(int x, int y) const {
    POINT point = {x, y};
    ClientToScreen(dialog, &point);
    return point;
}

// A client point that belongs to the dialog itself, not to a control.
POINT PickerOnWine::BackgroundPoint() const {
    // The EXPECT records a control at (2, 2) without stopping, and the point is returned anyway.
    POINT client = {2, 2};
    EXPECT_EQ(dialog, ChildWindowFromPointEx(dialog, client, CWP_ALL))
        << "client point (2, 2) is not the dialog's background";
    return ScreenPointOfClient(client.x, client.y);
}

RECT PickerOnWine::ControlRect(int id) const {
    RECT rect = {};
    // An unknown id gives no control, GetWindowRect fails, and an empty rectangle is returned.
    EXPECT_TRUE(GetWindowRect(GetDlgItem(dialog, id), &rect)) << "no control " << id;
    return rect;
}

POINT PickerOnWine::ControlCentre(int id) const {
    const RECT rect = ControlRect(id);
    // Integer division truncates: {100, 50, 201, 71} gives (150, 60).
    POINT centre = {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    return centre;
}

std::string PickerOnWine::Label() const {
    return LabelText(dialog);
}

::testing::AssertionResult PickerOnWine::LabelShows(const std::string& code) const {
    // The label's text is polled until it equals code or kReactMs passes.
    auto label = [this] { return Label(); };
    ::testing::AssertionResult shown = WaitUntilEqual("the label's text", label, code, kReactMs);
    POINT pointer = {};
    // The note is added only on failure, and only when the system gives the pointer's position.
    if (!shown && SystemPointer(&pointer)) {
        // Tells a picker that misread the screen from a screen that showed another colour.
        shown << "; the system has the pointer at " << Text(pointer) << ", where the screen shows "
              << HexCode(ScreenPixel(pointer));
    }
    return shown;
}

// The swatch repaints after the label's text has changed, in the picker's
// own time.
::testing::AssertionResult PickerOnWine::SwatchShows(const std::string& code) const {
    // The swatch's point is computed once, before the wait polls its colour.
    const POINT bar = SwatchBarPoint(dialog);
    return WaitUntilEqual(
        "the swatch's colour", [bar] { return HexCode(ScreenPixel(bar)); }, code, kReactMs);
}

HWND PickerOnWine::Capture() const {
    // GetCapture only reports the calling thread's capture, so the picker's own thread is queried.
    return CaptureOfThread(run->ThreadId());
}

std::string PickerOnWine::Clipboard() const {
    std::string text;
    // This text cannot equal a colour code, so a missing CF_TEXT fails the comparison and still
    // reads clearly.
    if (!ReadClipboardText(&text)) {
        return "(no CF_TEXT on the clipboard)";
    }
    return text;
}
