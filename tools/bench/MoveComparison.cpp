#include "MoveComparison.h"

#include "PointerMoves.h"
#include "ProgramFiles.h"
#include "ProgramRun.h"
#include "Watchdog.h"

namespace {

const int kRounds = 10;
// Untimed, so that first-use costs (the label's font, caches) fall outside.
const int kWarmUpMoves = 50;
const DWORD kOpenLimit = 20000;
const DWORD kExitLimit = 10000;
const DWORD kTurnLimit = 300000;

// Where one turn's seconds go; the pixel reads and ignored messages only in
// the picker's turns.
struct TurnSums {
    double* moves;
    double* pixelReads;
    double* ignored;
};

bool TimeTurn(const std::string& program, const std::string& directory, int first, int count,
              const TurnSums& sums, std::string* error) {
    ProgramRun run;
    if (!run.Open(program, directory, kOpenLimit, error)) {
        return false;
    }
    {
        Watchdog watchdog("a turn of pointer moves", kTurnLimit, run.Process());
        SendMoves(run.Dialog(), first, kWarmUpMoves);
        *sums.moves += SendMoves(run.Dialog(), first, count);
        if (sums.pixelReads) {
            *sums.pixelReads += TimePixelReads(run.Dialog(), first, count);
            *sums.ignored += TimeIgnoredMessages(run.Dialog(), count);
        }
    }
    return run.Close(kExitLimit, error);
}

} // namespace

bool MeasureMoveCosts(const DialogPrograms& programs, int count, MoveCosts* costs,
                      std::string* error) {
    const ScratchFolder folder("picker-bench-moves");
    if (folder.Path().empty()) {
        *error = "cannot make a working directory";
        return false;
    }
    const int perRound = count / kRounds;
    double picker = 0;
    double mandated = 0;
    double pixelReads = 0;
    double ignored = 0;
    const TurnSums pickerSums = {&picker, &pixelReads, &ignored};
    const TurnSums mandatedSums = {&mandated, 0, 0};
    for (int round = 0; round < kRounds; ++round) {
        const int first = round * perRound;
        const bool pickerFirst = round % 2 == 0;
        for (int turn = 0; turn < 2; ++turn) {
            const bool pickerTurn = (turn == 0) == pickerFirst;
            const std::string& program = pickerTurn ? programs.picker : programs.mandated;
            if (!TimeTurn(program, folder.Path(), first, perRound,
                          pickerTurn ? pickerSums : mandatedSums, error)) {
                return false;
            }
        }
    }
    costs->count = perRound * kRounds;
    costs->picker = picker / costs->count;
    costs->mandated = mandated / costs->count;
    costs->pixelRead = pixelReads / costs->count;
    costs->ignored = ignored / costs->count;
    return true;
}
