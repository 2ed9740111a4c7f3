// The end-to-end tests' fixed clock keeps the chasers off PlayFirstMaze's walk, however late the
// harness types its keys; the walk itself is the test's, so a walk that any time of day can
// lose shows the model is no empty check.
#include "first_maze_walk.h"

#include <gtest/gtest.h>

#include "e2e/test_clock.h"
#include "support/start_up_time.h"

namespace tavlik::tools {
namespace {

float testClockTime() {
    const auto clock = support::readTestClock(e2e::kTestClock);
    EXPECT_TRUE(clock);
    return clock ? clock->secondsSinceMidnight : 0.0f;
}

TEST(FirstMazeWalk, OnTheTestClockTheChasersNeverEndItHoweverLateTheKeys) {
    const float time = testClockTime();
    WalkLags lags{};
    int walks = 0;
    for (;;) {  // every mix of 0 to 3 frames late at each step
        ASSERT_EQ(walkFirstMaze(time, lags), WalkEnd::Walked) << "lags " << ::testing::PrintToString(lags);
        ++walks;
        std::size_t at = 0;
        while (at < lags.size() && lags[at] == 3) lags[at++] = 0;
        if (at == lags.size()) break;
        ++lags[at];
    }
    EXPECT_EQ(walks, 4096);
    for (int lag = 4; lag <= 9; ++lag) {
        lags.fill(lag);
        EXPECT_EQ(walkFirstMaze(time, lags), WalkEnd::Walked) << lag << " frames late at every step";
    }
}

TEST(FirstMazeWalk, AtOtherTimesTheChasersEndIt) {
    // Two of walk_odds' 1,000 times of day: at midnight the chasers end it when the harness is a
    // frame late at every step, at 01:40:48 even on time.
    const float midnight = support::timeOfDayFrom(0, 0, 0, 0);
    EXPECT_EQ(walkFirstMaze(midnight, WalkLags{}), WalkEnd::Walked);
    WalkLags oneLate;
    oneLate.fill(1);
    EXPECT_EQ(walkFirstMaze(midnight, oneLate), WalkEnd::Caught);
    EXPECT_EQ(walkFirstMaze(support::timeOfDayFrom(1, 40, 48, 0), WalkLags{}), WalkEnd::Caught);
}

}  // namespace
}  // namespace tavlik::tools
