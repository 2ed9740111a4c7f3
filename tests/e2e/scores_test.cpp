// `tavlik --scores` prints the hall of fame with no terminal on either side, and ends with 0.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/plain_run.h"
#include "e2e/pty_harness.h"

namespace tavlik::e2e {
namespace {

namespace fs = std::filesystem;

class Scores : public ::testing::Test {
protected:
    void SetUp() override {
        state_ = fs::temp_directory_path() / ("tavlik_scores_" + std::to_string(::getpid()));
        fs::remove_all(state_);
        fs::create_directories(state_);
        ::setenv("XDG_STATE_HOME", state_.c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("XDG_STATE_HOME");
        fs::remove_all(state_);
    }
    PlainRunResult scores() { return runWithStreams({"--scores"}, Stream::Null, Stream::Pipe, kDeadline); }

    fs::path state_;
};

TEST_F(Scores, AnEmptyTableSaysSo) {
    const auto run = scores();
    ASSERT_TRUE(run.status && WIFEXITED(*run.status));
    EXPECT_EQ(WEXITSTATUS(*run.status), 0) << run.standardError;
    EXPECT_EQ(run.standardOutput, "Tavlik: no games kept yet\n");
    EXPECT_FALSE(fs::exists(state_ / "tavlik")) << "showing the scores makes no folder";
}

TEST_F(Scores, ShowTheGamesKept) {
    fs::create_directory(state_ / "tavlik");
    fs::permissions(state_ / "tavlik", fs::perms::owner_all);
    std::ofstream(state_ / "tavlik" / "hall-of-fame")
        << "tavlik-hall-of-fame 1\n"
           "game points=1234 mazes=3 delay=50000 ended=2025-01-31T14:05:09 arrows=no recording=-\n"
           "game points=10003 mazes=12 delay=100000 ended=2025-02-01T09:00:00 arrows=yes recording=-\n"
           "end games=2\n";
    const auto run = scores();
    ASSERT_TRUE(run.status && WIFEXITED(*run.status));
    EXPECT_EQ(WEXITSTATUS(*run.status), 0) << run.standardError;
    EXPECT_EQ(run.standardOutput,
              "Tavlik: 2 games\n"
              "            points   mazes  delay    ended\n"
              "  1st       10,003      12  /D100    2025-02-01 09:00  --arrows\n"
              "  2nd        1,234       3  /D50     2025-01-31 14:05\n");
}

}  // namespace
}  // namespace tavlik::e2e
