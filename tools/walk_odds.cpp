// walk_odds: how often the chasers end the end-to-end test's walk through the first maze
// (tools/first_maze_walk.h) before its end, on simulated time.
//
//   walk_odds              over 1,000 times of day, with the harness 0, 1, 2, 3 and 5 frames late
//   walk_odds HH:MM:SS.hh [N]  that time of day, with every mix of 0 to N (3) frames late at
//                              each step
#include <cstdio>
#include <iostream>
#include <string>

#include "first_maze_walk.h"
#include "support/time_of_day.h"

namespace {

using namespace tavlik;
using namespace tavlik::tools;

constexpr int kTimes = 1000;
constexpr int kCentisPerDay = 24 * 60 * 60 * 100;
constexpr int kMixedLag = 3;

struct Tally {
    int caught = 0;
    int stuck = 0;
    void add(WalkEnd end) {
        caught += end == WalkEnd::Caught;
        stuck += end == WalkEnd::Stuck;
    }
};

void overTheDay() {
    std::printf("lag_frames  caught_per_%d  stuck\n", kTimes);
    for (const int lag : {0, 1, 2, 3, 5}) {
        Tally tally;
        for (int i = 0; i < kTimes; ++i) {
            const float time = support::timeOfDayFrom(0, 0, 0, i * (kCentisPerDay / kTimes));
            WalkLags lags;
            lags.fill(lag);
            tally.add(walkFirstMaze(time, lags));
        }
        std::printf("%10d  %14d  %5d\n", lag, tally.caught, tally.stuck);
    }
}

void everyMix(float time, int mostLag) {
    Tally tally;
    int walks = 0;
    WalkLags lags{};
    for (;;) {
        tally.add(walkFirstMaze(time, lags));
        ++walks;
        std::size_t at = 0;
        while (at < lags.size() && lags[at] == mostLag) lags[at++] = 0;
        if (at == lags.size()) break;
        ++lags[at];
    }
    std::printf("walks %d  caught %d  stuck %d  (every mix of 0..%d frames late)\n", walks, tally.caught, tally.stuck,
                mostLag);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 1) {
        overTheDay();
        return 0;
    }
    const auto time = argc <= 3 ? support::readTimeOfDay(argv[1]) : std::nullopt;
    const std::string lag = argc == 3 ? argv[2] : std::to_string(kMixedLag);
    if (!time || lag.size() != 1 || lag[0] < '0' || lag[0] > '9') {
        std::cerr << "usage: walk_odds [HH:MM:SS.hh [0..9]]\n";
        return 2;
    }
    everyMix(*time, lag[0] - '0');
    return 0;
}
