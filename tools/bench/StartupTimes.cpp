#include "StartupTimes.h"

#include "ProgramFiles.h"
#include "ProgramRun.h"
#include "Ratios.h"

#include <vector>

namespace {

const DWORD kStartLimit = 20000;
const DWORD kExitLimit = 10000;

enum Program { kPicker, kMandated, kBare, kPrograms };

// The picker and the mandated-work dialog take turns to go first, and each
// follows the bare dialog: whatever one program leaves running as it exits
// (the picker's clipboard text, handed over to the system) falls on the
// bare dialog's start, not on the other's.
const int kRoundStarts = 4;
const Program kOrders[2][kRoundStarts] = {{kPicker, kBare, kMandated, kBare},
                                          {kMandated, kBare, kPicker, kBare}};

bool TimeOneStart(const std::string& program, const std::string& directory, double* seconds,
                  std::string* error) {
    ProgramRun run;
    if (!run.Open(program, directory, kStartLimit, error)) {
        return false;
    }
    *seconds = run.StartSeconds();
    return run.Close(kExitLimit, error);
}

} // namespace

bool MeasureStartups(const DialogPrograms& programs, int starts, StartupTimes* times,
                     std::string* error) {
    const std::string paths[kPrograms] = {programs.picker, programs.mandated, programs.bare};
    // Each program starts in a folder of its own, as a user would run it.
    const ScratchFolder pickerFolder("picker-bench-start");
    const ScratchFolder mandatedFolder("mandated-bench-start");
    const ScratchFolder bareFolder("bare-bench-start");
    const std::string directories[kPrograms] = {pickerFolder.Path(), mandatedFolder.Path(),
                                                bareFolder.Path()};
    for (const std::string& directory : directories) {
        if (directory.empty()) {
            *error = "cannot make the working directories";
            return false;
        }
    }
    std::vector<double> seconds[kPrograms];
    std::vector<double> ratios;
    double untimed = 0;
    for (int program = 0; program < kPrograms; ++program) {
        if (!TimeOneStart(paths[program], directories[program], &untimed, error)) {
            return false;
        }
    }
    for (int round = 0; round < starts; ++round) {
        for (Program program : kOrders[round % 2]) {
            double time = 0;
            if (!TimeOneStart(paths[program], directories[program], &time, error)) {
                return false;
            }
            seconds[program].push_back(time);
        }
        ratios.push_back(seconds[kPicker].back() / seconds[kMandated].back());
    }
    times->picker = Median(seconds[kPicker]);
    times->mandated = Median(seconds[kMandated]);
    times->bare = Median(seconds[kBare]);
    times->pickerToMandated = SummariseRatios(ratios);
    times->starts = starts;
    return true;
}
