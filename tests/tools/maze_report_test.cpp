// maze_report on a fixture of three small mazes: the figures that can be counted by hand.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <array>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

struct ReportRun {
    std::string output;
    int status = -1;
};

ReportRun runReport(const std::string& arguments) {
    const std::string command = "'" + std::string(TAVLIK_BINARY_DIR) + "/maze_report' " + arguments + " 2>&1";
    ReportRun run;
    // The shell only runs the build's own binary with the test's arguments.
    FILE* pipe = popen(command.c_str(), "r");  // NOLINT(cert-env33-c)
    if (pipe == nullptr) return run;
    std::array<char, 4096> buffer{};
    for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
        run.output.append(buffer.data(), n);
    run.status = WEXITSTATUS(pclose(pipe));
    return run;
}

std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> result;
    for (std::string word; in >> word;) result.push_back(word);
    return result;
}

// Each maze line by its name, as column heading -> text.
using Table = std::map<std::string, std::map<std::string, std::string>>;

// The report's tables in order (the mazes played alone, then in order), each headed by a line
// of column headings that starts with "#".
std::vector<Table> readTables(const std::string& output) {
    std::istringstream in(output);
    std::vector<std::string> headings;
    std::vector<Table> tables;
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> cells = words(line);
        // A name of several words ("Apache Moon") is one cell.
        while (!headings.empty() && cells.size() > headings.size()) {
            cells[1] += " " + cells[2];
            cells.erase(cells.begin() + 2);
        }
        if (cells.size() > 1 && cells[0] == "#") {
            headings = cells;
            tables.emplace_back();
        }
        if (headings.empty() || cells.size() != headings.size() ||
            cells[0].find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        for (std::size_t i = 0; i < cells.size(); ++i) tables.back()[cells[1]][headings[i]] = cells[i];
    }
    return tables;
}

const std::string kFixture = std::string(TAVLIK_SOURCE_DIR) + "/tests/tools/maze_report.mazes";

TEST(MazeReport, CountsTheLayoutFiguresOfEachMaze) {
    const ReportRun run = runReport("--seeds 3 '" + kFixture + "'");
    ASSERT_EQ(run.status, 0) << run.output;
    const auto tables = readTables(run.output);
    ASSERT_EQ(tables.size(), 2u) << run.output;
    const Table& table = tables[0];
    struct Expected {
        std::string name, open, loops, dead, pockets, openings, leftRight, topBottom;
    };
    // Spur: the wrapped middle row is the one loop; W's start bends off to the dead end (2,3).
    // Ring: a ring round the board and a spur from it to a dead end at the centre.
    const std::vector<Expected> expected = {
        {"Cross", "9", "0", "4", "0", "0", "y", "y"},
        {"Spur", "19", "1", "1", "1", "2", "-", "-"},
        {"Ring", "45", "1", "1", "0", "0", "-", "y"},
    };
    ASSERT_EQ(table.size(), expected.size()) << run.output;
    for (const Expected& maze : expected) {
        ASSERT_TRUE(table.contains(maze.name)) << run.output;
        const auto& row = table.at(maze.name);
        EXPECT_EQ(row.at("open"), maze.open) << maze.name;
        EXPECT_EQ(row.at("loops"), maze.loops) << maze.name;
        EXPECT_EQ(row.at("dead"), maze.dead) << maze.name;
        EXPECT_EQ(row.at("pockets"), maze.pockets) << maze.name;
        EXPECT_EQ(row.at("openings"), maze.openings) << maze.name;
        EXPECT_EQ(row.at("LR"), maze.leftRight) << maze.name;
        EXPECT_EQ(row.at("TB"), maze.topBottom) << maze.name;
    }
    // The chasers of Cross stand inside walls, so no seed can cost a Force point there, alone
    // or in order; and every maze is played both ways.
    for (const Table& way : tables) {
        EXPECT_EQ(way.at("Cross").at("lost_mean"), "0.00");
        EXPECT_EQ(way.at("Cross").at("lost_worst"), "0");
        EXPECT_EQ(way.size(), expected.size()) << run.output;
    }
}

// Played in order, the built-in mazes are the game the headless runner's automatic player
// plays through them: the golden run from the same start-up time reaches level 41 after the
// same frames, with the Force the report's captures leave (3 for each of the 41 levels).
TEST(MazeReport, InOrderPlayIsTheGameOfTheGoldenRunThroughTheFortyMazes) {
    std::ifstream golden(std::string(TAVLIK_SOURCE_DIR) + "/tests/tools/golden/forty_mazes.out");
    ASSERT_TRUE(golden) << "forty_mazes.out";
    long level41Poll = 0;
    long level41Force = -1;
    for (std::string line; std::getline(golden, line);) {
        if (line.starts_with("@ level 41 poll ")) level41Poll = std::stol(line.substr(16));
        if (level41Poll > 0 && line.starts_with("force=")) {
            level41Force = std::stol(line.substr(6));
            break;
        }
    }
    ASSERT_GT(level41Poll, 0);
    ASSERT_GE(level41Force, 0);

    const ReportRun run = runReport("--seeds 1 --threads 2");
    ASSERT_EQ(run.status, 0) << run.output;
    const auto tables = readTables(run.output);
    ASSERT_EQ(tables.size(), 2u) << run.output;
    long lost = 0;
    long frames = 0;
    for (const auto& [name, row] : tables[1]) {
        lost += std::stol(row.at("lost_worst"));
        frames += std::stol(row.at("frames_worst"));
    }
    EXPECT_EQ(tables[1].size(), 40u);
    EXPECT_EQ(lost, 3L * 41 - level41Force);
    EXPECT_EQ(frames, level41Poll - 1);  // every frame polls once, and nothing else polls
}

TEST(MazeReport, OutputIsTheSameForAnyNumberOfThreads) {
    const ReportRun one = runReport("--seeds 5 --threads 1 '" + kFixture + "'");
    const ReportRun several = runReport("--seeds 5 --threads 4 '" + kFixture + "'");
    ASSERT_EQ(one.status, 0) << one.output;
    EXPECT_EQ(several.output, one.output);
}

TEST(MazeReport, RefusesArgumentsAndFilesItCannotRead) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"--seeds 0", "usage: maze_report"},
        {"--seeds", "usage: maze_report"},
        {"--threads 0", "usage: maze_report"},
        {"--threads 2x", "usage: maze_report"},
        {"--fast", "usage: maze_report"},
        {"a.mazes b.mazes", "usage: maze_report"},
        {"'" + kFixture + ".missing'", "cannot open"},
        // A FIFO or a device would hold the report up or fill memory, as in the runner.
        {"/dev/zero", "/dev/zero: not a regular file"},
        {"'" + std::string(TAVLIK_SOURCE_DIR) + "/tests'", "tests: not a regular file"},
    };
    for (const auto& [arguments, message] : cases) {
        const ReportRun run = runReport(arguments);
        EXPECT_EQ(run.status, 2) << arguments;
        EXPECT_NE(run.output.find(message), std::string::npos) << arguments << ": " << run.output;
    }
}

}  // namespace
