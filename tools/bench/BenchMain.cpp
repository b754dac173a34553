// The picker's benchmark: pointer-move cost and start-up against the
// mandated-work dialog, a soak and the sizes of the executables, printed as
// one table. Run it through scripts/bench.sh.
//
//   bench.exe [--picker EXE] [--mandated EXE] [--bare EXE]
//             [--size LABEL LIMIT_BYTES EXE]...
//
// picker.exe, mandated_dialog.exe and bare_dialog.exe are taken from this
// program's directory unless named; each --size adds a size row
// (LIMIT_BYTES 0: no goal).
#include "Clock.h"
#include "Counters.h"
#include "ExeSizes.h"
#include "MoveComparison.h"
#include "ProgramFiles.h"
#include "ProgramRun.h"
#include "Soak.h"
#include "StartupTimes.h"
#include "Table.h"
#include "Watchdog.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Sent in blocks of 200 by MeasureMoveCosts, so 20000 moves make 100 pairs of blocks; a count that
// is not a multiple of 200 loses its remainder.
const int kMoves = 20000;
const int kStarts = 60;
const int kSoakMoves = 100000;
// The picker against the dialog that does only the mandated work.
const double kFloorGoal = 1.05;
// Growth a leak of even one byte a move would exceed over the soak.
const SIZE_T kMemoryNoise = 64 * 1024;
// Milliseconds for each dialog to write its handle file and become idle; the next two are for the
// exit after WM_CLOSE and the watchdog over the whole soak (fifteen minutes).
const DWORD kStartLimit = 20000;
const DWORD kExitLimit = 10000;
const DWORD kSoakLimit = 900000;
// Shown in both value columns where the platform keeps no counter of that kind.
const char kNotImplemented[] = "n/a (not implemented by this platform)";

struct Options {
    DialogPrograms programs;
    std::vector<ExeSize> sizes;
};

// Defaults come first so that any flag overrides them; a repeated flag keeps its last value. A
// flag without enough arguments after it, or any unknown word, prints the usage and fails, and
// main then exits with 2.
bool ParseOptions(int argc, char** argv, Options* options) {
    DialogPrograms& programs = options->programs;
    programs.picker = ProgramBesideThis("picker.exe");
    programs.mandated = ProgramBesideThis("mandated_dialog.exe");
    programs.bare = ProgramBesideThis("bare_dialog.exe");
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--picker") == 0 && i + 1 < argc) {
            programs.picker = argv[++i];
        } else if (std::strcmp(argv[i], "--mandated") == 0 && i + 1 < argc) {
            programs.mandated = argv[++i];
        } else if (std::strcmp(argv[i], "--bare") == 0 && i + 1 < argc) {
            programs.bare = argv[++i];
        } else if (std::strcmp(argv[i], "--size") == 0 && i + 3 < argc) {
            // The label, the executable and the limit, with not built and zero bytes until
            // ReadExeSize fills them; a limit that is not a number parses as 0, which means no
            // goal.
            ExeSize size = {argv[i + 1], argv[i + 3], std::strtoul(argv[i + 2], 0, 10), false, 0};
            options->sizes.push_back(size);
            i += 3;
        } else {
            std::fprintf(stderr, "usage: bench.exe [--picker EXE] [--mandated EXE] [--bare EXE] "
                                 "[--size LABEL LIMIT_BYTES EXE]...\n");
            return false;
        }
    }
    return true;
}

std::string Platform() {
    typedef const char*(CDECL * VersionFunction)();
    // GetProcAddress finds wine_get_version in ntdll only under Wine; elsewhere it returns null
    // and the Windows text is used.
    VersionFunction version = reinterpret_cast<VersionFunction>(reinterpret_cast<void (*)()>(
        GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version")));
    // The pointer size of this build, not of the operating system.
    const char* bits = sizeof(void*) == 8 ? "x86-64" : "x86";
    if (version) {
        return Text("Wine %s, %s", version(), bits);
    }
    return Text("Windows, %s", bits);
}

std::string Kib(SIZE_T bytes) {
    // For example 1536 bytes gives "1.5 KiB".
    return Text("%.1f KiB", bytes / 1024.0);
}

std::string SignedKib(SIZE_T before, SIZE_T after) {
    // Through double so that a drop is negative instead of wrapping the unsigned SIZE_T: 2048
    // before and 1024 after gives "-1.0 KiB".
    const double change = (static_cast<double>(after) - static_cast<double>(before)) / 1024.0;
    return Text("%+.1f KiB", change);
}

std::string Verdict(bool met, const char* goal) {
    return Text("%s: %s", goal, met ? "met" : "missed");
}

// Prints the time since the last restart and restarts, so each phase is timed alone.
void PhaseDone(const char* what, Stopwatch* phase) {
    std::printf("%s measured in %.0f s\n", what, phase->Seconds());
    std::fflush(stdout);
    phase->Restart();
}

void Report(const std::string& error) {
    std::fprintf(stderr, "bench: %s\n", error.c_str());
}

// A picker of its own for the soak, closed afterwards.
bool Soak(const std::string& picker, SoakResult* soak) {
    // An empty path means the working directory could not be made.
    const ScratchFolder folder("picker-bench-soak");
    if (folder.Path().empty()) {
        Report("cannot make a working directory");
        return false;
    }
    ProgramRun run;
    std::string error;
    if (!run.Open(picker, folder.Path(), kStartLimit, &error)) {
        Report(error);
        return false;
    }
    {
        // Scoped to the RunSoak call alone, so the watchdog is gone before Close runs under its
        // own limit.
        Watchdog watchdog("the soak", kSoakLimit, run.Process());
        *soak = RunSoak(run.Process(), run.Dialog(), kSoakMoves);
    }
    if (!run.Close(kExitLimit, &error)) {
        Report(error);
        return false;
    }
    return true;
}

std::string RatioText(const RatioSummary& ratio) {
    // The doubled percent sign prints one: "1.020x (95%: 0.990-1.050)".
    return Text("%.3fx (95%%: %.3f-%.3f)", ratio.median, ratio.low, ratio.high);
}

std::string FloorVerdict(const RatioSummary& ratio) {
    // Only the median is judged: 1.04 meets "<= 1.05x", 1.06 misses it.
    return Verdict(ratio.median <= kFloorGoal, Text("<= %.2fx", kFloorGoal).c_str());
}

// A measure of the picker against the mandated-work dialog, with the goal.
void AddFloorRow(Table* table, const std::string& measure, const std::string& picker,
                 const std::string& mandated, const RatioSummary& ratio) {
    // The five cells follow the table's header: measure, picker, against, ratio or change, goal.
    table->Add({measure, picker, "mandated-work dialog " + mandated, RatioText(ratio),
                FloorVerdict(ratio)});
}

// A row without a goal, beside the picker's.
void AddInformationRow(Table* table, const char* measure, const std::string& against,
                       const std::string& ratio) {
    // The indent sets the row under the one above it; the picker and goal cells stay empty.
    table->Add({std::string("  for information: ") + measure, "", against, ratio, ""});
}

void AddMoveRows(Table* table, const MoveCosts& costs) {
    // Costs arrive in seconds, scaled by 1e6 to microseconds.
    AddFloorRow(table,
                Text("pointer move: WM_MOUSEMOVE sent and handled, mean of %d each; "
                     "ratio: median of %d pairs of blocks",
                     costs.count, costs.pickerToMandated.pairs),
                Text("%.2f us", costs.picker * 1e6), Text("%.2f us", costs.mandated * 1e6),
                costs.pickerToMandated);
    AddInformationRow(table, "CreateDCA(\"DISPLAY\") + GetPixel + DeleteDC, here",
                      Text("bare pixel read %.2f us", costs.pixelRead * 1e6), "");
    AddInformationRow(table, "WM_USER+100 sent to the picker, which ignores it",
                      Text("%.2f us", costs.ignored * 1e6), "");
}

void AddStartupRows(Table* table, const StartupTimes& times) {
    AddFloorRow(table,
                Text("start-up: CreateProcessA to hwnd.dat written, median of %d each; "
                     "ratio: median of %d rounds",
                     times.starts, times.pickerToMandated.pairs),
                Text("%.1f ms", times.picker * 1e3), Text("%.1f ms", times.mandated * 1e3),
                times.pickerToMandated);
    // The ratio is of the two medians, not a summary of paired rounds like the row above it.
    AddInformationRow(table, "a dialog with no controls, icon or move",
                      Text("bare dialog %.1f ms", times.bare * 1e3),
                      Text("%.3fx (of medians)", times.picker / times.bare));
}

void AddObjectRow(Table* table, const char* what, bool implemented, DWORD before, DWORD after) {
    if (!implemented) {
        table->Add({what, kNotImplemented, kNotImplemented, "", "no growth: not measurable"});
        return;
    }
    // Subtracted as long so that a drop shows as negative, with its sign: 30 before and 28 after
    // gives -2, and the goal is met.
    table->Add({what, Text("%lu after", static_cast<unsigned long>(after)),
                Text("%lu before", static_cast<unsigned long>(before)),
                Text("%+ld", static_cast<long>(after) - static_cast<long>(before)),
                Verdict(after <= before, "no growth")});
}

void AddSoakRows(Table* table, const SoakResult& soak, const CounterSupport& support) {
    const std::string title = Text("soak, %d moves: ", soak.moves);
    // PrivateBytes reads whichever counter support.memory names.
    const SIZE_T before = PrivateBytes(soak.before, support.memory);
    const SIZE_T after = PrivateBytes(soak.after, support.memory);
    // A reading of 0 before the soak is treated as unmeasured, like a missing counter.
    if (support.memory != kNoMemoryCounter && before != 0) {
        // With 10000 KiB before, up to 10064 KiB after still meets the goal.
        const bool met = after <= before + kMemoryNoise;
        table->Add({title + "picker's private memory (" + MemoryCounterName(support.memory) + ")",
                    Kib(after) + " after", Kib(before) + " before", SignedKib(before, after),
                    Verdict(met, "growth < 64 KiB")});
        std::string trace;
        // Each sample of the trace becomes one whole number of KiB, the samples separated by
        // spaces.
        for (const ProcessCounters& counters : soak.trace) {
            trace += (trace.empty() ? "" : " ") +
                     Text("%.0f", PrivateBytes(counters, support.memory) / 1024.0);
        }
        table->Add({"  private memory after each tenth of the soak (KiB)", trace, "", "", ""});
    } else {
        table->Add({title + "picker's private memory", kNotImplemented, kNotImplemented, "",
                    "no growth: not measurable"});
    }
    // The temporary string's c_str lives until the call returns, long enough for AddObjectRow.
    AddObjectRow(table, (title + "picker's GDI objects").c_str(), support.gdiObjects,
                 soak.before.gdiObjects, soak.after.gdiObjects);
    AddObjectRow(table, (title + "picker's USER objects").c_str(), support.userObjects,
                 soak.before.userObjects, soak.after.userObjects);
}

void AddSizeRows(Table* table, std::vector<ExeSize>& sizes) {
    for (ExeSize& size : sizes) {
        // Sizes are read only now, after every timing phase, and ReadExeSize fills built and
        // bytes.
        ReadExeSize(&size);
        std::string goal = "(none set)";
        if (size.limit != 0) {
            // Whole KiB, rounded down: a limit of 100000 bytes shows as "<= 97 KiB".
            goal = Text("<= %lu KiB", size.limit / 1024);
            goal =
                size.built ? Verdict(size.bytes <= size.limit, goal.c_str()) : goal + ": unknown";
        }
        table->Add({"size: " + size.label,
                    size.built ? Text("%llu bytes", size.bytes) : std::string("not built"),
                    size.built ? Text("%.1f KiB", size.bytes / 1024.0) : std::string(), "", goal});
    }
}

// With wanted true, lists the counters the platform keeps; with false, those it does not; "none"
// if the list is empty.
std::string CounterNames(const CounterSupport& support, bool wanted) {
    std::string names;
    const std::string memory = support.memory == kNoMemoryCounter
                                   ? std::string("private memory")
                                   : Text("private memory (%s)", MemoryCounterName(support.memory));
    const std::string all[] = {memory, "GDI objects", "USER objects"};
    // In the same order as all, so each flag belongs to the name at its index.
    const bool kept[] = {support.memory != kNoMemoryCounter, support.gdiObjects,
                         support.userObjects};
    for (int i = 0; i < 3; ++i) {
        if (kept[i] == wanted) {
            names += (names.empty() ? "" : ", ") + all[i];
        }
    }
    return names.empty() ? std::string("none") : names;
}

int Run(Options& options) {
    std::printf("platform: %s\n", Platform().c_str());
    const DialogPrograms& programs = options.programs;
    std::printf("picker: %s\nmandated-work dialog: %s\nbare dialog: %s\n", programs.picker.c_str(),
                programs.mandated.c_str(), programs.bare.c_str());
    // Probed once, before any phase; the soak rows use the same result to decide what is
    // measurable.
    const CounterSupport support = ProbeCounterSupport();
    std::printf("counters kept by this platform (tried on this process with 8 MiB touched, "
                "32 brushes, 32 menus): %s; not kept: %s\n",
                CounterNames(support, true).c_str(), CounterNames(support, false).c_str());
    std::fflush(stdout);

    // Each phase says when it is done: an emulated run takes a while.
    StartupTimes startups = {};
    std::string error;
    Stopwatch phase;
    // A failed phase reports its error and returns 1 at once: the later phases are skipped and no
    // table is printed.
    if (!MeasureStartups(programs, kStarts, &startups, &error)) {
        Report(error);
        return 1;
    }
    PhaseDone("start-ups", &phase);
    MoveCosts costs = {};
    if (!MeasureMoveCosts(programs, kMoves, &costs, &error)) {
        Report(error);
        return 1;
    }
    PhaseDone("pointer moves", &phase);
    SoakResult soak;
    // Soak reports its own errors, so nothing is printed here.
    if (!Soak(programs.picker, &soak)) {
        return 1;
    }
    PhaseDone("soak", &phase);

    // The header fixes five columns, the number of cells every Add call passes.
    Table table({"measure", "picker", "against", "ratio or change", "goal"});
    AddMoveRows(&table, costs);
    AddStartupRows(&table, startups);
    AddSoakRows(&table, soak, support);
    AddSizeRows(&table, options.sizes);
    std::printf("\n");
    table.Print();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    // Exit codes: 2 for bad usage, 1 for a failed measurement, 0 once the table is printed.
    if (!ParseOptions(argc, argv, &options)) {
        return 2;
    }
    return Run(options);
}
