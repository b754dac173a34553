// A pick while another holder has the clipboard open: a short hold is waited
// out and the code lands; a long one leaves the earlier text, and the picker
// still ends, with exit code 0.
#include "PickerOnWine.h"

#include <cstdio>
#include <ostream>

#include "UserInput.h"
#include "WaitChecks.h"

namespace {

// Another thread of this process, with a window of its own, that opens the
// clipboard and keeps it open for a given time, then closes it.
class ClipboardHolder {
  public:
    explicit ClipboardHolder(DWORD holdMs) : hold(holdMs) {
        opened = CreateEventA(0, TRUE, FALSE, 0);
        thread = CreateThread(0, 0, Run, this, 0, 0);
    }
    ~ClipboardHolder() {
        if (thread) {
            WaitForSingleObject(thread, INFINITE);
            CloseHandle(thread);
        }
        if (opened) {
            CloseHandle(opened);
        }
    }
    ClipboardHolder(const ClipboardHolder&) = delete;
    ClipboardHolder& operator=(const ClipboardHolder&) = delete;

    // Waits until the holder has the clipboard open and the system names its
    // window as the clipboard's.
    ::testing::AssertionResult Holding() const {
        if (!thread || !opened) {
            return ::testing::AssertionFailure() << "the holder's thread could not be started";
        }
        if (WaitForSingleObject(opened, kReactMs) != WAIT_OBJECT_0) {
            return ::testing::AssertionFailure()
                   << "waited " << kReactMs << " ms for the holder to open the clipboard";
        }
        if (!window) {
            return ::testing::AssertionFailure() << "the holder could not open the clipboard";
        }
        return WaitUntilEqual("the window that has the clipboard open", GetOpenClipboardWindow,
                              window, kReactMs);
    }

    // Waits until the holder has closed the clipboard again.
    ::testing::AssertionResult Ended(DWORD milliseconds) const {
        if (WaitFor([this] { return WaitForSingleObject(thread, 0) == WAIT_OBJECT_0; },
                    milliseconds)) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure()
               << "waited " << milliseconds << " ms for the holder of " << hold
               << " ms to close the clipboard";
    }

    // How long the clipboard was held, once the holder has ended.
    DWORD HeldMs() const { return held; }

  private:
    static DWORD WINAPI Run(LPVOID self) {
        static_cast<ClipboardHolder*>(self)->Hold();
        return 0;
    }

    void Hold() {
        HWND own = CreateWindowExA(0, "STATIC", "clipboard holder", 0, 0, 0, 0, 0, HWND_MESSAGE, 0,
                                   GetModuleHandleA(0), 0);
        if (!own || !OpenClipboard(own)) {
            if (own) {
                DestroyWindow(own);
            }
            SetEvent(opened);
            return;
        }
        const ULONGLONG start = GetTickCount64();
        window = own;
        SetEvent(opened);
        Settle(hold);
        CloseClipboard();
        held = static_cast<DWORD>(GetTickCount64() - start);
        DestroyWindow(own);
    }

    DWORD hold;
    HANDLE opened = 0;
    HANDLE thread = 0;
    HWND window = 0;
    DWORD held = 0;
};

struct BusyCase {
    const char* name;
    DWORD holdMs;
    // What the clipboard holds after the pick: the code, or the text the
    // fixture put there before.
    const char* clipboard;
};

void PrintTo(const BusyCase& busy, std::ostream* out) {
    *out << busy.name;
}

// The picker tries the clipboard again for about half a second.
const BusyCase kBusyCases[] = {
    {"HeldFor300MsTheCodeLands", 300, kKnownCode},
    {"HeldFor3STheEarlierTextStays", 3000, "before"},
};

class PickerBusyClipboard : public PickerOnWine, public testing::WithParamInterface<BusyCase> {};

TEST_P(PickerBusyClipboard, RightPressWhileAnotherHolderHasTheClipboardOpen) {
    const BusyCase& busy = GetParam();
    ColourWindow known(kKnownColour, kRightArea);
    ASSERT_TRUE(Shown(known));
    ASSERT_TRUE(StartPicker());
    ASSERT_TRUE(StartPickingWithKey());
    ASSERT_TRUE(MovePointerOnto(known));
    ASSERT_TRUE(LabelShows(kKnownCode));

    ClipboardHolder holder(busy.holdMs);
    ASSERT_TRUE(holder.Holding());
    const ULONGLONG pressed = GetTickCount64();
    PressRightButton();
    ReleaseRightButton();

    // The hold outlasts the picker's patience, so the bound covers the
    // hold, and the time to exit, on a loaded machine.
    const DWORD bound = busy.holdMs + kExitMs;
    DWORD code = 0;
    ASSERT_TRUE(run->WaitForExit(bound, &code))
        << "waited " << bound << " ms after the right press, over a clipboard held for "
        << busy.holdMs << " ms, for the picker to end";
    const DWORD exitedAfter = static_cast<DWORD>(GetTickCount64() - pressed);
    EXPECT_EQ(0u, code) << "the picker's exit code";
    ASSERT_TRUE(holder.Ended(bound));
    std::printf("[ measured ] clipboard held for %lu ms; the picker ended %lu ms after the press\n",
                static_cast<unsigned long>(holder.HeldMs()),
                static_cast<unsigned long>(exitedAfter));
    EXPECT_TRUE(WaitUntilEqual(
        "the clipboard's text after a hold of " + std::to_string(busy.holdMs) + " ms",
        [this] { return Clipboard(); }, std::string(busy.clipboard), kReactMs));
}

std::string BusyName(const testing::TestParamInfo<BusyCase>& row) {
    return row.param.name;
}

INSTANTIATE_TEST_SUITE_P(EachHold, PickerBusyClipboard, testing::ValuesIn(kBusyCases), BusyName);

} // namespace
