// The Windows-side test programs' main: gtest_main's, except that a program
// whose every test was skipped exits 77, so that CTest and the test pack's
// runner list it as skipped, not passed. Its last line says why.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

const int kSkipped = 77;

// The first line of the first skipped test's message.
std::string FirstSkipReason(const testing::UnitTest& run) {
    for (int s = 0; s < run.total_test_suite_count(); ++s) {
        const testing::TestSuite& suite = *run.GetTestSuite(s);
        for (int t = 0; t < suite.total_test_count(); ++t) {
            const testing::TestResult& result = *suite.GetTestInfo(t)->result();
            for (int p = 0; p < result.total_part_count(); ++p) {
                const testing::TestPartResult& part = result.GetTestPartResult(p);
                if (part.skipped()) {
                    const std::string message = part.message();
                    return message.substr(0, message.find('\n'));
                }
            }
        }
    }
    return "no reason given";
}

} // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    const int failed = RUN_ALL_TESTS();
    const testing::UnitTest& run = *testing::UnitTest::GetInstance();
    if (failed == 0 && run.test_to_run_count() > 0 &&
        run.skipped_test_count() == run.test_to_run_count()) {
        std::printf("skipped, every test: %s\n", FirstSkipReason(run).c_str());
        return kSkipped;
    }
    return failed;
}
