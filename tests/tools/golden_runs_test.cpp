// Golden runs: whole games on simulated time through the headless runner, compared line by
// line with the recorded output. TAVLIK_UPDATE_GOLDEN=1 records the output anew instead.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tools/headless_process.h"

namespace {

namespace fs = std::filesystem;

const fs::path kGoldenDir = fs::path(TAVLIK_SOURCE_DIR) / "tests" / "tools" / "golden";

// The first line where the two differ, to keep a failure readable.
std::string firstDifference(const std::string& expected, const std::string& actual) {
    std::istringstream a(expected), b(actual);
    std::string lineA, lineB;
    for (int line = 1;; ++line) {
        const bool moreA = static_cast<bool>(std::getline(a, lineA));
        const bool moreB = static_cast<bool>(std::getline(b, lineB));
        if (!moreA && !moreB) return "identical";
        if (!moreA || !moreB || lineA != lineB) {
            return "line " + std::to_string(line) + ":\n  expected: " + (moreA ? lineA : "<end>") +
                   "\n  actual:   " + (moreB ? lineB : "<end>");
        }
    }
}

class GoldenRun : public ::testing::TestWithParam<std::string> {};

TEST_P(GoldenRun, MatchesTheRecordedOutput) {
    const fs::path script = kGoldenDir / (GetParam() + ".script");
    const fs::path golden = kGoldenDir / (GetParam() + ".out");
    const tavlik::testing::HeadlessRun run = tavlik::testing::runHeadless(script);
    // These two checks come before the update branch, so a failed or empty run cannot overwrite a
    // recording.
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string& actual = run.out;
    ASSERT_FALSE(actual.empty());
    // Being set is enough, even to an empty value. The skip leaves the test, so nothing is
    // compared in a recording run.
    if (std::getenv("TAVLIK_UPDATE_GOLDEN") != nullptr) {
        std::ofstream(golden, std::ios::binary) << actual;
        GTEST_SKIP() << "recorded " << golden;
    }
    const std::string expected = tavlik::testing::readWhole(golden);
    // Comparing inside EXPECT_TRUE keeps both whole outputs out of the failure message.
    EXPECT_TRUE(expected == actual) << GetParam() << ": " << firstDifference(expected, actual);
}

// Each .script file becomes one test. Directory order is unspecified, so the names are sorted to
// keep the test order stable.
std::vector<std::string> goldenNames() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(kGoldenDir)) {
        if (entry.path().extension() == ".script") names.push_back(entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The stem becomes part of the test name, so a script's name may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Runs, GoldenRun, ::testing::ValuesIn(goldenNames()),
                         [](const auto& param) { return param.param; });

}  // namespace
