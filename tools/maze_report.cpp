// maze_report: one line of figures per maze, then the means per group of ten, to see how
// hard the mazes are and how the difficulty climbs through the catalogue.
//
//   maze_report [--seeds N] [--threads N] [MAZES_FILE]
//
// MAZES_FILE is in the format of src/mazes/catalogue.txt (a regular file of at most 1 MiB);
// without it the built-in mazes are measured. Per maze: open cells; loops (the cycle rank of
// the open cells, wrap edges through border openings included); dead ends (open cells with one
// open neighbour); pockets (chaser starts in a dead-end pocket: on a dead end, or on a corridor
// of cells with two open neighbours that reaches a dead end before any junction); open border
// cells; whether it is its own mirror image left to right (LR) and top to bottom (TB); then the
// automatic player's Force lost and frames taken over N seeds (default 11), mean and worst.
// The mazes are played twice over: each alone, as level 1 of a game started at 12:00:00,
// 12:00:01, ... (the time of day seeds the random source), and all in order through one game
// from each of those times, as a player meets them, the random source and the chasers'
// headings carried from maze to maze. The seeds are shared out over N threads (default: one
// per core); the same arguments give the same output whatever the number of threads.
#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "maze_figures.h"
#include "maze_trial.h"
#include "support/time_of_day.h"
#include "tool_files.h"

namespace {

using namespace tavlik;

constexpr int kDefaultSeeds = 11;
constexpr int kGroupSize = 10;

// The automatic player's figures in one maze over the runs it was played.
struct PlayFigures {
    long lostSum = 0;
    int lostWorst = 0;
    long framesSum = 0;
    int framesWorst = 0;
    int runs = 0;
    int uncleared = 0;

    void add(const tools::TrialResult& trial) {
        lostSum += trial.forceLost;
        lostWorst = std::max(lostWorst, trial.forceLost);
        framesSum += trial.frames;
        framesWorst = std::max(framesWorst, trial.frames);
        ++runs;
        uncleared += !trial.cleared;
    }
    double lostMean() const { return runs == 0 ? 0 : static_cast<double>(lostSum) / runs; }
    double framesMean() const { return runs == 0 ? 0 : static_cast<double>(framesSum) / runs; }
};

struct MazeLine {
    int number = 0;
    std::string name;
    tools::LayoutFigures layout;
    PlayFigures alone;
    PlayFigures inOrder;
};

using Lines = std::vector<MazeLine>;
using PlayWay = PlayFigures MazeLine::*;

[[noreturn]] void usage() {
    std::cerr << "usage: maze_report [--seeds N] [--threads N] [MAZES_FILE]\n";
    std::exit(2);
}

int positiveNumber(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value < 1) usage();
    return value;
}

float seedTime(int seed) { return support::timeOfDayFrom(12, seed / 60, seed % 60, 0); }

// Runs job(0) .. job(count - 1) on `threads` threads; each job writes only its own results.
// The first failure of a job is thrown again here once every thread has finished.
template <typename Job>
void runJobs(int count, int threads, const Job& job) {
    std::atomic<int> next{0};
    std::exception_ptr failure;
    std::mutex failureLock;
    {
        std::vector<std::jthread> workers;
        for (int t = 0; t < std::min(threads, count); ++t) {
            workers.emplace_back([&] {
                try {
                    for (int i; (i = next++) < count;) job(i);
                } catch (...) {
                    const std::lock_guard lock(failureLock);
                    if (!failure) failure = std::current_exception();
                    next = count;
                }
            });
        }
    }
    if (failure) std::rethrow_exception(failure);
}

Lines measure(const std::vector<mazes::MazeRecord>& mazes, int seeds, int threads) {
    const int mazeCount = static_cast<int>(mazes.size());
    std::vector<tools::TrialResult> alone(static_cast<std::size_t>(mazeCount) * seeds);
    std::vector<std::vector<tools::TrialResult>> inOrder(seeds);
    runJobs(mazeCount * seeds + seeds, threads, [&](int job) {
        if (job < seeds) {
            inOrder[job] = tools::playInOrder(mazes, seedTime(job));
        } else {
            const int trial = job - seeds;
            alone[trial] = tools::playAlone(mazes[trial / seeds], seedTime(trial % seeds));
        }
    });
    Lines lines;
    for (int i = 0; i < mazeCount; ++i) {
        MazeLine& line = lines.emplace_back();
        line.number = i + 1;
        line.name = mazes[i].name;
        line.layout = tools::measureLayout(mazes[i]);
        for (int seed = 0; seed < seeds; ++seed) {
            line.alone.add(alone[static_cast<std::size_t>(i) * seeds + seed]);
            if (i < static_cast<int>(inOrder[seed].size())) line.inOrder.add(inOrder[seed][i]);
        }
    }
    return lines;
}

constexpr const char* kLayoutHeadings = "%5s %5s %5s %7s %8s %2s %2s";
constexpr const char* kPlayHeadings = "%9s %10s %11s %12s";

void printHeader(bool withLayout) {
    std::printf("%3s %-13s ", "#", "name");
    if (withLayout) {
        std::printf(kLayoutHeadings, "open", "loops", "dead", "pockets", "openings", "LR", "TB");
        std::printf(" ");
    }
    std::printf(kPlayHeadings, "lost_mean", "lost_worst", "frames_mean", "frames_worst");
    std::printf("\n");
}

void printLine(const MazeLine& m, PlayWay way, bool withLayout) {
    std::printf("%3d %-13s ", m.number, m.name.c_str());
    if (withLayout) {
        const tools::LayoutFigures& f = m.layout;
        std::printf("%5d %5d %5d %7d %8d %2s %2s ", f.openCells, f.loops, f.deadEnds, f.pocketStarts, f.openings,
                    f.mirrorsLeftRight ? "y" : "-", f.mirrorsTopBottom ? "y" : "-");
    }
    const PlayFigures& p = m.*way;
    std::printf("%9.2f %10d %11.1f %12d\n", p.lostMean(), p.lostWorst, p.framesMean(), p.framesWorst);
}

// The means of a group; the symmetry columns count the mirrored mazes.
void printGroup(Lines::const_iterator first, Lines::const_iterator last, PlayWay way, bool withLayout) {
    const double n = static_cast<double>(last - first);
    const auto mean = [&](auto field) {
        double sum = 0;
        for (auto it = first; it != last; ++it) sum += field(*it);
        return sum / n;
    };
    const auto count = [&](auto field) { return static_cast<int>(std::count_if(first, last, field)); };
    const std::string label = "mean " + std::to_string(first->number) + "-" + std::to_string((last - 1)->number);
    std::printf("%-17s ", label.c_str());
    if (withLayout) {
        std::printf("%5.1f %5.1f %5.1f %7.2f %8.1f %2d %2d ",
                    mean([](const MazeLine& m) { return m.layout.openCells; }),
                    mean([](const MazeLine& m) { return m.layout.loops; }),
                    mean([](const MazeLine& m) { return m.layout.deadEnds; }),
                    mean([](const MazeLine& m) { return m.layout.pocketStarts; }),
                    mean([](const MazeLine& m) { return m.layout.openings; }),
                    count([](const MazeLine& m) { return m.layout.mirrorsLeftRight; }),
                    count([](const MazeLine& m) { return m.layout.mirrorsTopBottom; }));
    }
    std::printf("%9.2f %10.2f %11.1f %12.1f\n", mean([&](const MazeLine& m) { return (m.*way).lostMean(); }),
                mean([&](const MazeLine& m) { return (m.*way).lostWorst; }),
                mean([&](const MazeLine& m) { return (m.*way).framesMean(); }),
                mean([&](const MazeLine& m) { return (m.*way).framesWorst; }));
}

void printTable(const Lines& lines, PlayWay way, bool withLayout, int seeds) {
    printHeader(withLayout);
    for (const MazeLine& m : lines) printLine(m, way, withLayout);
    for (const MazeLine& m : lines) {
        const PlayFigures& p = m.*way;
        if (p.runs < seeds) std::printf("maze %d: reached in %d of %d games\n", m.number, p.runs, seeds);
        if (p.uncleared > 0) std::printf("maze %d: %d of %d runs not cleared\n", m.number, p.uncleared, p.runs);
    }
    for (std::size_t first = 0; first < lines.size(); first += kGroupSize) {
        const std::size_t last = std::min(lines.size(), first + kGroupSize);
        printGroup(lines.begin() + static_cast<long>(first), lines.begin() + static_cast<long>(last), way, withLayout);
    }
}

}  // namespace

int main(int argc, char** argv) {
    int seeds = kDefaultSeeds;
    int threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    std::string path;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--seeds" && i + 1 < argc) {
            seeds = positiveNumber(argv[++i]);
        } else if (arg == "--threads" && i + 1 < argc) {
            threads = positiveNumber(argv[++i]);
        } else if (path.empty() && !arg.starts_with("-")) {
            path = arg;
        } else {
            usage();
        }
    }
    const std::vector<mazes::MazeRecord> mazes =
        path.empty() ? mazes::builtInMazes() : tools::readMazesOrExit("maze_report", path);
    const Lines lines = measure(mazes, seeds, threads);

    const std::string source = path.empty() ? "the built-in catalogue" : path;
    std::printf("%zu mazes of %s, each played alone over %d seeds\n", mazes.size(), source.c_str(), seeds);
    printTable(lines, &MazeLine::alone, true, seeds);
    std::printf("\nthe same mazes played in order, one game per seed, over %d seeds\n", seeds);
    printTable(lines, &MazeLine::inOrder, false, seeds);
    return 0;
}
