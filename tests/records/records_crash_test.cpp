// Games ending in processes that die mid-write, or all at once.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "records_folder_fixture.h"

namespace tavlik::records {
namespace {

using RecordsCrash = RecordsFolderTest;

// Runs `work` in a child process and returns its exit status (-1 when it did not exit).
template <typename Work>
int inChild(Work work) {
    const pid_t child = ::fork();
    if (child == 0) {
        work();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(RecordsCrash, AWriteStoppedAtAnyStepLeavesTheOldTableOrTheNewOne) {
    struct Case {
        WriteStep step;
        const char* name;
        std::size_t gamesLeft;  // 2: the old table, 3: the new one
    };
    for (const Case c :
         {Case{WriteStep::RecordingWritten, "after the recording", 2},
          Case{WriteStep::TableWritten, "after the write", 2}, Case{WriteStep::TableSynced, "after the sync", 2},
          Case{WriteStep::BeforeRename, "before the rename", 2}, Case{WriteStep::Renamed, "after the rename", 3}}) {
        std::filesystem::remove_all(folder_);
        ASSERT_TRUE(keep(30).kept && keep(60).kept);
        const std::string old = fileText(table());
        KeepOptions dying;
        dying.stepHook = [&](WriteStep step) {
            if (step == c.step) ::_exit(7);
        };
        ASSERT_EQ(inChild([&] { keep(90, dying); }), 7) << c.name << ": the child did not stop there";

        const auto games = readTable().games;
        EXPECT_EQ(games.size(), c.gamesLeft) << c.name;
        if (c.gamesLeft == 2) {
            EXPECT_EQ(fileText(table()), old) << c.name;
        }
        // The next game ends as usual, over whatever the stopped write left.
        const auto next = keep(120);
        ASSERT_TRUE(next.kept) << c.name << ": " << next.error;
        EXPECT_EQ(next.games, c.gamesLeft + 1) << c.name;
        EXPECT_FALSE(std::filesystem::exists(folder_ / kNewTableFile)) << c.name;
    }
}

TEST_F(RecordsCrash, FiftyGamesEndingAtOnceAreAllKept) {
    constexpr int kGames = 50;
    int start[2];
    ASSERT_EQ(::pipe(start), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < kGames; ++i) {
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(start[1]);
            char go = 0;
            // Every child waits here until the pipe is closed, then all end their games at once.
            [[maybe_unused]] const auto got = ::read(start[0], &go, 1);
            // Fifty writes in a row, each synced three times, may outlast the game's own wait
            // on a slow disk: this test is about none being lost, so it waits for them all.
            KeepOptions patient;
            patient.lockWait = std::chrono::seconds(60);
            const auto result = keep(1000 + i * 3, patient);
            ::_exit(result.kept ? 0 : 1);
        }
        children.push_back(child);
    }
    ::close(start[0]);
    const auto began = std::chrono::steady_clock::now();
    ::close(start[1]);
    int kept = 0;
    for (const pid_t child : children) {
        int status = 0;
        ::waitpid(child, &status, 0);
        kept += WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 1 : 0;
    }
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began);
    std::printf("%d of %d games kept in %lld ms\n", kept, kGames, static_cast<long long>(took.count()));
    RecordProperty("kept", kept);
    RecordProperty("milliseconds", static_cast<int>(took.count()));

    EXPECT_EQ(kept, kGames);
    const auto games = readTable().games;
    EXPECT_EQ(games.size(), static_cast<std::size_t>(kGames));
    std::set<std::int64_t> points;
    for (const auto& game : games) points.insert(game.points);
    EXPECT_EQ(points.size(), static_cast<std::size_t>(kGames)) << "each game once";
    expectOnlyTheLastAndTheBestRecorded();
}

}  // namespace
}  // namespace tavlik::records
