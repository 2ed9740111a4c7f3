// maze_report on a fixture of three small mazes: the figures that can be counted by hand.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <array>
#include <cstdio>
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
    const std::string command = std::string(TAVLIK_BINARY_DIR) + "/maze_report " + arguments + " 2>&1";
    ReportRun run;
    FILE* pipe = popen(command.c_str(), "r");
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

// Each maze line by its name (the fixture's names are single words), as column heading -> text.
std::map<std::string, std::map<std::string, std::string>> readTable(const std::string& output) {
    std::istringstream in(output);
    std::vector<std::string> headings;
    std::map<std::string, std::map<std::string, std::string>> table;
    for (std::string line; std::getline(in, line);) {
        const std::vector<std::string> cells = words(line);
        if (cells.size() > 1 && cells[0] == "#") headings = cells;
        if (headings.empty() || cells.size() != headings.size() ||
            cells[0].find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        for (std::size_t i = 0; i < cells.size(); ++i) table[cells[1]][headings[i]] = cells[i];
    }
    return table;
}

const std::string kFixture = std::string(TAVLIK_SOURCE_DIR) + "/tests/tools/maze_report.mazes";

TEST(MazeReport, CountsTheLayoutFiguresOfEachMaze) {
    const ReportRun run = runReport("--seeds 3 '" + kFixture + "'");
    ASSERT_EQ(run.status, 0) << run.output;
    const auto table = readTable(run.output);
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
    // The chasers of Cross stand inside walls, so no seed can cost a Force point there.
    EXPECT_EQ(table.at("Cross").at("lost_mean"), "0.00");
    EXPECT_EQ(table.at("Cross").at("lost_worst"), "0");
}

TEST(MazeReport, RefusesArgumentsAndFilesItCannotRead) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"--seeds 0", "usage: maze_report"},
        {"--seeds", "usage: maze_report"},
        {"--fast", "usage: maze_report"},
        {"a.mazes b.mazes", "usage: maze_report"},
        {"'" + kFixture + ".missing'", "cannot open"},
    };
    for (const auto& [arguments, message] : cases) {
        const ReportRun run = runReport(arguments);
        EXPECT_EQ(run.status, 2) << arguments;
        EXPECT_NE(run.output.find(message), std::string::npos) << arguments << ": " << run.output;
    }
}

}  // namespace
