#include "MoveComparison.h"

#include "PointerMoves.h"
#include "ProgramFiles.h"
#include "ProgramRun.h"
#include "Watchdog.h"

#include <vector>

namespace {

const int kBlockMoves = 200;
// Untimed, so that first-use costs (the label's font, caches) fall outside.
const int kWarmUpMoves = 50;
const DWORD kOpenLimit = 20000;
const DWORD kExitLimit = 10000;
const DWORD kMovesLimit = 900000;

bool IsAbove(HWND upper, HWND lower) {
    for (HWND window = GetWindow(upper, GW_HWNDNEXT); window;
         window = GetWindow(window, GW_HWNDNEXT)) {
        if (window == lower) {
            return true;
        }
    }
    return false;
}

// Both dialogs stand at (0, 0). The one sent moves goes in front, as a
// dialog under the pointer is: a covered dialog paints nothing, and its
// moves would cost less. Its repaint is over before the timing starts.
bool BringToFront(HWND dialog, HWND other, std::string* error) {
    SetWindowPos(dialog, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    RedrawWindow(dialog, 0, 0, RDW_UPDATENOW | RDW_ALLCHILDREN);
    SendMessageA(dialog, WM_NULL, 0, 0);
    if (!IsAbove(dialog, other)) {
        *error = "cannot bring a dialog in front of the other for its moves";
        return false;
    }
    return true;
}

struct Sums {
    double picker;
    double mandated;
    double pixelReads;
    double ignored;
};

// One block of moves to the dialog, in front; the seconds they took.
bool TimeBlock(HWND dialog, HWND other, int first, double* seconds, std::string* error) {
    if (!BringToFront(dialog, other, error)) {
        return false;
    }
    *seconds = SendMoves(dialog, first, kBlockMoves);
    return true;
}

} // namespace

bool MeasureMoveCosts(const DialogPrograms& programs, int count, MoveCosts* costs,
                      std::string* error) {
    const ScratchFolder pickerFolder("picker-bench-moves");
    const ScratchFolder mandatedFolder("mandated-bench-moves");
    if (pickerFolder.Path().empty() || mandatedFolder.Path().empty()) {
        *error = "cannot make the working directories";
        return false;
    }
    ProgramRun picker;
    ProgramRun mandated;
    if (!picker.Open(programs.picker, pickerFolder.Path(), kOpenLimit, error) ||
        !mandated.Open(programs.mandated, mandatedFolder.Path(), kOpenLimit, error)) {
        return false;
    }
    const int pairs = count / kBlockMoves;
    Sums sums = {};
    std::vector<double> ratios;
    {
        // A hung mandated-work dialog is ended with the run, by the session.
        Watchdog watchdog("the pointer-move timing", kMovesLimit, picker.Process());
        SendMoves(picker.Dialog(), 0, kWarmUpMoves);
        SendMoves(mandated.Dialog(), 0, kWarmUpMoves);
        for (int pair = 0; pair < pairs; ++pair) {
            const int first = pair * kBlockMoves;
            double pickerSeconds = 0;
            double mandatedSeconds = 0;
            const bool pickerFirst = pair % 2 == 0;
            for (int turn = 0; turn < 2; ++turn) {
                const bool ok = (turn == 0) == pickerFirst
                                    ? TimeBlock(picker.Dialog(), mandated.Dialog(), first,
                                                &pickerSeconds, error)
                                    : TimeBlock(mandated.Dialog(), picker.Dialog(), first,
                                                &mandatedSeconds, error);
                if (!ok) {
                    return false;
                }
            }
            sums.picker += pickerSeconds;
            sums.mandated += mandatedSeconds;
            ratios.push_back(pickerSeconds / mandatedSeconds);
            // After both blocks, so that whatever these leave behind falls
            // on the picker's and the mandated-work dialog's blocks alike.
            sums.pixelReads += TimePixelReads(picker.Dialog(), first, kBlockMoves);
            sums.ignored += TimeIgnoredMessages(picker.Dialog(), kBlockMoves);
        }
    }
    if (!picker.Close(kExitLimit, error) || !mandated.Close(kExitLimit, error)) {
        return false;
    }
    costs->count = pairs * kBlockMoves;
    costs->pickerToMandated = SummariseRatios(ratios);
    costs->picker = sums.picker / costs->count;
    costs->mandated = sums.mandated / costs->count;
    costs->pixelRead = sums.pixelReads / costs->count;
    costs->ignored = sums.ignored / costs->count;
    return true;
}
