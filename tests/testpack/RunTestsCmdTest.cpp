// run-tests.cmd as a person starts it: cmd.exe runs it in an unzipped pack.
// The pack here is a tiny one, of programs that pass, fail, skip and hang,
// and one that is listed but absent, so that every line of the runner's
// answer is known.
#include "ProgramFiles.h"
#include "Waiting.h"

#include <windows.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../../tools/testpack/job_process.h"

namespace {

const char kBound[] = "2";
const double kBoundSeconds = 2.0;
// Past the bound: the end of the tree, the removal of its folder, a loaded machine.
const double kEndedWithinSeconds = 10.0;
const DWORD kRunWithinMs = 60000;
const DWORD kGoneWithinMs = 5000;

const char* ThisBuild() {
    return sizeof(void*) == 8 ? "win64" : "win32";
}

// A file of the pack: beside this program in the build tree, at the root of
// an unzipped pack two folders up.
std::string PackFile(const char* name) {
    const std::string beside = ProgramBesideThis(name);
    return FileExists(beside) ? beside
                              : ProgramBesideThis((std::string("..\\..\\") + name).c_str());
}

std::wstring Wide(const std::string& text) {
    wchar_t wide[MAX_PATH * 2];
    const int length = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, wide, MAX_PATH * 2);
    return length > 0 ? std::wstring(wide) : std::wstring();
}

std::string ReadWhole(const std::string& path) {
    std::string bytes;
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, 0,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, 0);
    if (file == INVALID_HANDLE_VALUE) {
        return bytes;
    }
    char chunk[4096];
    DWORD got = 0;
    while (ReadFile(file, chunk, sizeof chunk, &got, 0) && got > 0) {
        bytes.append(chunk, got);
    }
    CloseHandle(file);
    return bytes;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (!line.empty()) {
            lines.push_back(line);
        }
    }
    return lines;
}

// Every file and folder under `folder`, relative to `root`.
void AddContents(const std::string& root, const std::string& folder, std::set<std::string>* names) {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return;
    }
    do {
        const std::string name = found.cFileName;
        if (name == "." || name == "..") {
            continue;
        }
        const std::string path = folder + "\\" + name;
        names->insert(path.substr(root.size() + 1));
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            AddContents(root, path, names);
        }
    } while (FindNextFileA(search, &found));
    FindClose(search);
}

std::set<std::string> Contents(const std::string& root) {
    std::set<std::string> names;
    AddContents(root, root, &names);
    return names;
}

// True when the process is gone, or ends within the time.
bool Ended(DWORD id, DWORD milliseconds) {
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, id);
    if (!process) {
        return true;
    }
    const bool ended = WaitForSingleObject(process, milliseconds) == WAIT_OBJECT_0;
    CloseHandle(process);
    return ended;
}

// The process ids the hanging program wrote: its own, its child's, the runner's.
bool HangingIds(const std::string& log, DWORD ids[3]) {
    const size_t at = log.find("tiny test: hanging, pid ");
    unsigned long pid = 0, child = 0, runner = 0;
    if (at == std::string::npos ||
        std::sscanf(log.c_str() + at, "tiny test: hanging, pid %lu, child %lu, runner %lu", &pid,
                    &child, &runner) != 3) {
        return false;
    }
    ids[0] = pid;
    ids[1] = child;
    ids[2] = runner;
    return true;
}

struct Listed {
    const char* program;
    bool inPack;
    const char* verdict;
    const char* detail;
};

// In the list's order: the hanging program before the passing one, so that
// the run must go on after ending it.
const Listed kListed[] = {
    {"testpack_fail.exe", true, "FAIL", "exit code 1 (0x00000001): tiny test: a check failed"},
    {"testpack_hang.exe", true, "FAIL", "still running at its bound of 2 s"},
    {"testpack_missing.exe", false, "FAIL", "listed but not in the pack"},
    {"testpack_skip.exe", true, "SKIP", ": tiny test: skipped, this machine lacks what it needs"},
    {"testpack_pass.exe", true, "PASS", ""},
};

class TinyPack : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(pack.Path().empty()) << "no scratch folder";
        ASSERT_FALSE(outside.Path().empty()) << "no scratch folder";
        const std::string build = pack.File(ThisBuild());
        const std::string bin = build + "\\bin";
        ASSERT_TRUE(CreateDirectoryA(build.c_str(), 0) && CreateDirectoryA(bin.c_str(), 0)) << bin;
        ASSERT_TRUE(Copied(PackFile("run-tests.cmd"), pack.File("run-tests.cmd")));
        ASSERT_TRUE(Copied(ProgramBesideThis("testrun.exe"), bin + "\\testrun.exe"));
        std::string list = "# the tiny pack\r\n";
        for (const Listed& listed : kListed) {
            list += std::string(listed.program) + " 60\r\n";
            if (listed.inPack) {
                ASSERT_TRUE(Copied(ProgramBesideThis(listed.program), bin + "\\" + listed.program));
            }
        }
        ASSERT_TRUE(WriteList(list));
        before = Contents(pack.Path());
    }

    static ::testing::AssertionResult Copied(const std::string& from, const std::string& to) {
        if (CopyFileA(from.c_str(), to.c_str(), TRUE)) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure()
               << "cannot copy " << from << " to " << to << ", error " << GetLastError();
    }

    bool WriteList(const std::string& list) const {
        std::string name = std::string(ThisBuild()) + "\\tests.txt";
        return pack.Write(name.c_str(), list);
    }

    // Starts "cmd.exe /c run-tests.cmd ARGS" in the pack's root, its console
    // output into a file outside the pack.
    ::testing::AssertionResult Start(const std::string& args) {
        SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, 0, TRUE};
        console = CreateFileA(outside.File("console.txt").c_str(), GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, 0);
        if (console == INVALID_HANDLE_VALUE) {
            return ::testing::AssertionFailure() << "cannot make the console's file";
        }
        std::wstring line = L"cmd.exe /c run-tests.cmd " + Wide(args);
        STARTUPINFOW si = {};
        si.cb = sizeof si;
        si.dwFlags = STARTF_USESTDHANDLES;
        si.hStdOutput = console;
        si.hStdError = console;
        const DWORD error =
            start_in_job(&line[0], Wide(pack.Path()).c_str(), &si, TRUE, &job, &cmd);
        if (error != 0) {
            return ::testing::AssertionFailure() << "cannot start cmd.exe, error " << error;
        }
        return ::testing::AssertionSuccess();
    }

    // Waits for cmd.exe, bounded, and gives what it printed.
    ::testing::AssertionResult Finished(DWORD* exitCode, std::vector<std::string>* printed) {
        const bool ended = wait_or_end_job(job, cmd, kRunWithinMs, 255) != 0;
        GetExitCodeProcess(cmd, exitCode);
        *printed = Lines(ReadWhole(outside.File("console.txt")));
        if (!ended) {
            return ::testing::AssertionFailure()
                   << "run-tests.cmd still running after " << kRunWithinMs << " ms; ended";
        }
        return ::testing::AssertionSuccess();
    }

    void TearDown() override {
        if (cmd) {
            wait_or_end_job(job, cmd, 0, 255);
            CloseHandle(cmd);
        }
        if (job) {
            CloseHandle(job);
        }
        if (console != INVALID_HANDLE_VALUE) {
            CloseHandle(console);
        }
    }

    ScratchFolder pack{"testpack"};
    ScratchFolder outside{"testpack-console"};
    std::set<std::string> before;
    HANDLE console = INVALID_HANDLE_VALUE;
    HANDLE job = 0;
    HANDLE cmd = 0;
};

size_t LineStarting(const std::vector<std::string>& lines, const std::string& start) {
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].compare(0, start.size(), start) == 0) {
            return i;
        }
    }
    return lines.size();
}

TEST_F(TinyPack, SaysWhatCameOfEachProgramAndLeavesOnlyItsLog) {
    ASSERT_TRUE(Start(std::string("-t ") + kBound));
    DWORD exitCode = 0;
    std::vector<std::string> printed;
    ASSERT_TRUE(Finished(&exitCode, &printed));
    SCOPED_TRACE(::testing::PrintToString(printed));

    EXPECT_EQ(1u, exitCode) << "some failed";
    ASSERT_FALSE(printed.empty());
    EXPECT_EQ("1 passed, 3 failed, 1 skipped", printed.back());

    size_t previous = 0;
    for (const Listed& listed : kListed) {
        SCOPED_TRACE(listed.program);
        const std::string start =
            std::string(listed.verdict) + "  " + ThisBuild() + "\\" + listed.program;
        const size_t at = LineStarting(printed, start);
        ASSERT_LT(at, printed.size()) << "no line starting " << start;
        EXPECT_NE(std::string::npos, printed[at].find(listed.detail)) << printed[at];
        EXPECT_GE(at, previous) << "out of the list's order";
        previous = at;
    }

    const std::string hung =
        printed[LineStarting(printed, std::string("FAIL  ") + ThisBuild() + "\\testpack_hang.exe")];
    double seconds = 0;
    ASSERT_EQ(1, std::sscanf(hung.c_str() + hung.find(".exe") + 4, " %lf s:", &seconds)) << hung;
    EXPECT_GE(seconds, kBoundSeconds) << "ended before its bound";
    EXPECT_LT(seconds, kEndedWithinSeconds) << "ended long after its bound";

    const std::string log = ReadWhole(pack.File("run-tests.log"));
    EXPECT_NE(std::string::npos, log.find("tiny test: passed")) << "the programs' output";
    DWORD ids[3] = {};
    ASSERT_TRUE(HangingIds(log, ids)) << log;
    EXPECT_TRUE(Ended(ids[0], kGoneWithinMs)) << "the hanging program, pid " << ids[0];
    EXPECT_TRUE(Ended(ids[1], kGoneWithinMs)) << "the program it started, pid " << ids[1];

    std::set<std::string> expected = before;
    expected.insert("run-tests.log");
    EXPECT_EQ(expected, Contents(pack.Path()));
}

// Where the log cannot be made it stops before any program runs. A log name
// taken by a folder refuses the write as a read-only folder does on Windows;
// under Wine, run as root, file permissions refuse nothing.
TEST_F(TinyPack, StopsBeforeAnyProgramWhereItCannotWrite) {
    ASSERT_TRUE(CreateDirectoryA(pack.File("run-tests.log").c_str(), 0));
    before = Contents(pack.Path());
    ASSERT_TRUE(Start(""));
    DWORD exitCode = 0;
    std::vector<std::string> printed;
    ASSERT_TRUE(Finished(&exitCode, &printed));
    SCOPED_TRACE(::testing::PrintToString(printed));

    EXPECT_EQ(2u, exitCode);
    ASSERT_FALSE(printed.empty());
    EXPECT_NE(std::string::npos, printed.back().find("cannot write")) << printed.back();
    EXPECT_NE(std::string::npos, printed.back().find("no test was run")) << printed.back();
    for (const char* verdict : {"PASS", "FAIL", "SKIP"}) {
        EXPECT_EQ(printed.size(), LineStarting(printed, verdict)) << verdict;
    }
    EXPECT_EQ(before, Contents(pack.Path()));
}

// A run stopped half way, as Ctrl+C stops it: the runner ends, and the
// program it was running and everything that started go with it.
TEST_F(TinyPack, EndingTheRunnerEndsEveryProgramItStarted) {
    ASSERT_TRUE(WriteList("testpack_hang.exe 60\r\n"));
    ASSERT_TRUE(Start(""));
    DWORD ids[3] = {};
    const std::string log = pack.File("run-tests.log");
    ASSERT_TRUE(WaitFor([&] { return HangingIds(ReadWhole(log), ids); }, kRunWithinMs))
        << "the hanging program never said it hangs: " << ReadWhole(log);
    HANDLE runner = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, ids[2]);
    ASSERT_TRUE(runner) << "cannot open the runner, pid " << ids[2];
    TerminateProcess(runner, 1);
    WaitForSingleObject(runner, kGoneWithinMs);
    CloseHandle(runner);
    EXPECT_TRUE(Ended(ids[0], kGoneWithinMs)) << "the hanging program, pid " << ids[0];
    EXPECT_TRUE(Ended(ids[1], kGoneWithinMs)) << "the program it started, pid " << ids[1];
}

} // namespace
