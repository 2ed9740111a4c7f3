// The headless runner as a program: a mazes file it cannot play ends it with a message and
// status 2 (never a hang or a crash), and `args` and `key` reach the game as written.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "tools/headless_process.h"

namespace tavlik::testing {
namespace {

namespace fs = std::filesystem;

// A script and, beside it, the mazes file it names, in a folder of the test's own.
class RunnerRun : public ::testing::Test {
protected:
    RunnerRun() : dir_(fs::temp_directory_path() / ("tavlik_runner_" + std::to_string(getpid()))) {
        fs::create_directories(dir_);
    }

public:
    ~RunnerRun() override { fs::remove_all(dir_); }

protected:
    HeadlessRun run(const std::string& script) {
        std::ofstream(dir_ / "run.script", std::ios::binary) << script;
        return runHeadless(dir_ / "run.script", kGenerousSeconds);
    }
    void writeMazes(const std::string& text) { std::ofstream(dir_ / "test.mazes", std::ios::binary) << text; }

    // A hang is the fault looked for: a correct run ends at once.
    static constexpr int kGenerousSeconds = 120;
    fs::path dir_;
};

std::string mazeRows(const std::string& row, int count) {
    std::string rows;
    for (int i = 0; i < count; ++i) rows += "|" + row + "|\n";
    return rows;
}

const std::string kOpen = std::string(13, ' ');

struct MazesCase {
    const char* name;
    std::string text;
    const char* message;
};

void PrintTo(const MazesCase& c, std::ostream* out) { *out << c.name; }

class BadMazesFile : public RunnerRun, public ::testing::WithParamInterface<MazesCase> {};

TEST_P(BadMazesFile, EndsTheRunWithStatus2AndAMessage) {
    writeMazes(GetParam().text);
    const HeadlessRun result = run("mazes test.mazes\nend 5\n");
    EXPECT_EQ(result.status, 2) << result.err;
    EXPECT_NE(result.err.find("test.mazes"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find(GetParam().message), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "") << "nothing is played";
}

INSTANTIATE_TEST_SUITE_P(
    Runner, BadMazesFile,
    ::testing::Values(
        MazesCase{"Empty", "", "no maze in it"},
        MazesCase{"CommentsOnly", "# a comment\n\n# another\n", "no maze in it"},
        MazesCase{"TooFewRows", "maze 1: Short\n" + mazeRows(kOpen, 12),
                  "line 13: the last maze has fewer than 13 rows"},
        MazesCase{"ForeignCharacter", "maze 1: Odd\n" + mazeRows(kOpen, 6) + "|      x      |\n" + mazeRows(kOpen, 6),
                  "line 8: a row holds only"},
        MazesCase{"WindowsLineEnds", "maze 1: Crlf\r\n" + mazeRows(kOpen, 13), "line 1: a maze name holds printable"},
        MazesCase{"NumberOutOfOrder", "maze 2: Two\n" + mazeRows(kOpen, 13), "line 1: expected maze number 1"},
        MazesCase{"NameTooLong", "maze 1: Fourteen chars\n" + mazeRows(kOpen, 13), "line 1: a maze name has 1 to 13"},
        MazesCase{"RowTooLong", "maze 1: Wide\n|" + kOpen + " |\n", "line 2: expected a row of 13 characters"},
        MazesCase{"NoHeader", mazeRows(kOpen, 13), "line 1: expected \"maze <number>: <name>\""}),
    [](const auto& param) { return std::string(param.param.name); });

// What is named as the mazes file but cannot be one is refused at once: a FIFO would block the
// open for ever, /dev/zero would be read until memory ran out.
TEST_F(RunnerRun, AMazesFileThatIsNotARegularFileOfAMazesFilesSizeIsRefused) {
    ASSERT_EQ(mkfifo((dir_ / "fifo.mazes").c_str(), 0600), 0);
    fs::create_directory(dir_ / "folder.mazes");
    std::ofstream large(dir_ / "large.mazes", std::ios::binary);
    for (int line = 0; line < 20000; ++line) large << "# " << std::string(60, 'x') << "\n";  // 1.2 MB
    large.close();
    struct Case {
        const char* file;
        const char* message;
    };
    for (const Case& c :
         {Case{"fifo.mazes", "not a regular file"}, Case{"/dev/zero", "not a regular file"},
          Case{"folder.mazes", "not a regular file"}, Case{"large.mazes", "larger than any mazes file can be"}}) {
        const HeadlessRun result = run(std::string("mazes ") + c.file + "\nend 5\n");
        EXPECT_EQ(result.status, 2) << c.file << ": " << result.err;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << c.file << ": " << result.err;
        EXPECT_EQ(result.out, "") << c.file << ": nothing is played";
    }
}

// The help screen waits for a key for ever, and level 2 never comes: the run stops at the bound.
TEST_F(RunnerRun, ARunThatNeverReachesItsEndStopsAtTheBound) {
    const HeadlessRun result = run("args /?\nendlevel 2\n");
    EXPECT_EQ(result.status, 2) << result.err;
    EXPECT_NE(result.err.find("the run reached poll 1000000, the most a run may take, before its end"),
              std::string::npos)
        << result.err;
}

TEST_F(RunnerRun, AMissingMazesFileEndsTheRunWithStatus2) {
    const HeadlessRun result = run("mazes absent.mazes\nend 5\n");
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("cannot open"), std::string::npos) << result.err;
}

// The command-line rules skip leading blanks but no tab; the runner hands both over.
TEST_F(RunnerRun, ArgsReachTheCommandLineRulesAsWritten) {
    const HeadlessRun tab = run("args \t/d50\nshow 1 state\nend 2\n");
    EXPECT_EQ(tab.status, 0) << tab.err;
    EXPECT_NE(tab.out.find("\ncommandLine=\"\\x09/D50\"\n"), std::string::npos) << tab.out;
    const HeadlessRun blanks = run("args    /d50\nshow 1 state\nend 2\n");
    EXPECT_NE(blanks.out.find("\ncommandLine=\"/D50\"\n"), std::string::npos) << blanks.out;
}

// F1 is a key like any other to the game: it stops the player.
TEST_F(RunnerRun, AnExtendedKeyReachesTheGameWhole) {
    const HeadlessRun result = run("key 2 0x00 0x3B\nshow 3 state\nend 4\n");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("\nkeyHeld=\"\\x00;\"\n"), std::string::npos) << result.out;
}

// A recording names where its game ended: a run that gets there passes, one that does not (an
// edited recording) says so, with status 1.
TEST_F(RunnerRun, ARecordingIsCheckedAgainstItsRecordedEnd) {
    const std::string recording =
        "args /D50\ntime 08:01:23.33\nkey 1 6\nkey 3 8\nkey 9 ESC\n"
        "# recorded end: points=18 mazes=0 polls=9\nend 10\n";
    const HeadlessRun played = run(recording);
    EXPECT_EQ(played.status, 0) << played.err;
    EXPECT_NE(played.out.find("@ exit status=0"), std::string::npos);

    std::string edited = recording;
    edited.replace(edited.find("key 3 8"), 7, "key 3 4");
    const HeadlessRun diverged = run(edited);
    EXPECT_EQ(diverged.status, 1);
    EXPECT_NE(diverged.err.find("does not reach its recorded end: it was points=18 mazes=0 polls=9"), std::string::npos)
        << diverged.err;
}

// A daily plays from its date's time of day; one whose time is not its date's is refused
// before anything is played.
TEST_F(RunnerRun, ADailyWhoseTimeIsNotItsDatesIsRefused) {
    const HeadlessRun daily = run("args --daily /D50\ndaily 2027-01-01\ntime 09:29:58.67\nkey 3 ESC\n");
    EXPECT_EQ(daily.status, 0) << daily.err;
    EXPECT_NE(daily.out.find("start-up 1 time=34198.67\n"), std::string::npos) << daily.out;
    const HeadlessRun chosen = run("args --daily /D50\ndaily 2027-01-01\ntime 08:00:03.00\nkey 3 ESC\n");
    EXPECT_EQ(chosen.status, 2);
    EXPECT_EQ(chosen.err, "tavlik_headless: script line 3: the time 08:00:03.00 is not the daily time of 2027-01-01\n");
    EXPECT_EQ(chosen.out, "");
}

}  // namespace
}  // namespace tavlik::testing
