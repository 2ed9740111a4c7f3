// maze_report: one line of figures per maze, then the means per group of ten, to see how
// hard the mazes are and how the difficulty climbs through the catalogue.
//
//   maze_report [--seeds N] [MAZES_FILE]
//
// MAZES_FILE is in the format of src/mazes/catalogue.txt; without it the built-in mazes are
// measured. Per maze: open cells; loops (the cycle rank of the open cells, wrap edges through
// border openings included); dead ends (open cells with one open neighbour); pockets (chaser
// starts in a dead-end pocket: on a dead end, or on a corridor of cells with two open
// neighbours that reaches a dead end before any junction); open border cells; whether it is
// its own mirror image left to right (LR) and top to bottom (TB); then the automatic player's
// Force lost and frames taken over N seeds (default 11), mean and worst. Each maze is played
// alone as level 1 of a game started at 12:00:00, 12:00:01, ... (the time of day seeds the
// random source). The same arguments give the same output.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "maze_figures.h"
#include "maze_trial.h"
#include "mazes/maze_text.h"

namespace {

using namespace tavlik;

constexpr int kDefaultSeeds = 11;
constexpr int kGroupSize = 10;

struct MazeLine {
    int number = 0;
    std::string name;
    tools::LayoutFigures layout;
    double lostMean = 0;
    int lostWorst = 0;
    double framesMean = 0;
    int framesWorst = 0;
    int uncleared = 0;
};

[[noreturn]] void usage() {
    std::cerr << "usage: maze_report [--seeds N] [MAZES_FILE]\n";
    std::exit(2);
}

std::vector<mazes::MazeRecord> readMazes(const std::string& path) {
    std::ifstream file(path);
    if (!file) {
        std::cerr << "maze_report: cannot open " << path << "\n";
        std::exit(2);
    }
    std::ostringstream text;
    text << file.rdbuf();
    try {
        return mazes::parseMazeText(text.str());
    } catch (const std::logic_error& error) {
        std::cerr << "maze_report: " << path << ": " << error.what() << "\n";
        std::exit(2);
    }
}

MazeLine measure(int number, const mazes::MazeRecord& maze, int seeds) {
    MazeLine line{number, maze.name, tools::measureLayout(maze)};
    for (int seed = 0; seed < seeds; ++seed) {
        const tools::TrialResult trial = tools::playAlone(maze, support::timeOfDayFrom(12, seed / 60, seed % 60, 0));
        line.lostMean += trial.forceLost;
        line.framesMean += trial.frames;
        line.lostWorst = std::max(line.lostWorst, trial.forceLost);
        line.framesWorst = std::max(line.framesWorst, trial.frames);
        line.uncleared += !trial.cleared;
    }
    line.lostMean /= seeds;
    line.framesMean /= seeds;
    return line;
}

void printHeader() {
    std::printf("%3s %-13s %5s %5s %5s %7s %8s %2s %2s %9s %10s %11s %12s\n", "#", "name", "open", "loops", "dead",
                "pockets", "openings", "LR", "TB", "lost_mean", "lost_worst", "frames_mean", "frames_worst");
}

void printLine(const MazeLine& m) {
    const tools::LayoutFigures& f = m.layout;
    std::printf("%3d %-13s %5d %5d %5d %7d %8d %2s %2s %9.2f %10d %11.1f %12d\n", m.number, m.name.c_str(), f.openCells,
                f.loops, f.deadEnds, f.pocketStarts, f.openings, f.mirrorsLeftRight ? "y" : "-",
                f.mirrorsTopBottom ? "y" : "-", m.lostMean, m.lostWorst, m.framesMean, m.framesWorst);
}

// The means of a group; the symmetry columns count the mirrored mazes.
void printGroup(std::vector<MazeLine>::const_iterator first, std::vector<MazeLine>::const_iterator last) {
    const double n = static_cast<double>(last - first);
    const auto mean = [&](auto field) {
        double sum = 0;
        for (auto it = first; it != last; ++it) sum += field(*it);
        return sum / n;
    };
    const auto count = [&](auto field) { return static_cast<int>(std::count_if(first, last, field)); };
    const std::string label = std::to_string(first->number) + "-" + std::to_string((last - 1)->number);
    std::printf("%-17s %5.1f %5.1f %5.1f %7.2f %8.1f %2d %2d %9.2f %10.2f %11.1f %12.1f\n", ("mean " + label).c_str(),
                mean([](const MazeLine& m) { return m.layout.openCells; }),
                mean([](const MazeLine& m) { return m.layout.loops; }),
                mean([](const MazeLine& m) { return m.layout.deadEnds; }),
                mean([](const MazeLine& m) { return m.layout.pocketStarts; }),
                mean([](const MazeLine& m) { return m.layout.openings; }),
                count([](const MazeLine& m) { return m.layout.mirrorsLeftRight; }),
                count([](const MazeLine& m) { return m.layout.mirrorsTopBottom; }),
                mean([](const MazeLine& m) { return m.lostMean; }), mean([](const MazeLine& m) { return m.lostWorst; }),
                mean([](const MazeLine& m) { return m.framesMean; }),
                mean([](const MazeLine& m) { return m.framesWorst; }));
}

}  // namespace

int main(int argc, char** argv) {
    int seeds = kDefaultSeeds;
    std::string path;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--seeds" && i + 1 < argc) {
            const std::string_view count = argv[++i];
            const auto [end, error] = std::from_chars(count.data(), count.data() + count.size(), seeds);
            if (error != std::errc{} || end != count.data() + count.size() || seeds < 1) usage();
        } else if (path.empty() && !arg.starts_with("-")) {
            path = arg;
        } else {
            usage();
        }
    }
    const std::vector<mazes::MazeRecord> mazes = path.empty() ? mazes::builtInMazes() : readMazes(path);

    std::printf("%zu mazes of %s, each played alone over %d seeds\n", mazes.size(),
                path.empty() ? "the built-in catalogue" : path.c_str(), seeds);
    printHeader();
    std::vector<MazeLine> lines;
    for (std::size_t i = 0; i < mazes.size(); ++i) {
        lines.push_back(measure(static_cast<int>(i) + 1, mazes[i], seeds));
        printLine(lines.back());
    }
    for (const MazeLine& m : lines) {
        if (m.uncleared > 0) std::printf("maze %d: %d of %d runs not cleared\n", m.number, m.uncleared, seeds);
    }
    for (std::size_t first = 0; first < lines.size(); first += kGroupSize) {
        const std::size_t last = std::min(lines.size(), first + kGroupSize);
        printGroup(lines.begin() + static_cast<long>(first), lines.begin() + static_cast<long>(last));
    }
    return 0;
}
