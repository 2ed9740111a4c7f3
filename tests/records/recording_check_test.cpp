// The shared replay-and-check: a recording holds one game from its start-up, and its digest
// tells an edited frame even when the end stays where it was.
#include "sim/recording_check.h"

#include <gtest/gtest.h>

#include <array>
#include <queue>
#include <string>
#include <utility>
#include <vector>

#include "autopilot.h"
#include "recorded_games.h"
#include "records/game_record.h"
#include "records/recording.h"
#include "script/scripted_time_of_day.h"
#include "sim/fixed_time_of_day.h"
#include "support/time_of_day.h"

namespace tavlik::sim {
namespace {

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// The first step of a shortest open path to a chaser: a quick way to lose a game.
std::string stepTowardAChaser(const game::GameState& state) {
    constexpr int kSide = mazes::kMazeSize + 1;
    std::array<std::array<int, kSide>, kSide> firstMove{};
    for (auto& row : firstMove) row.fill(-1);
    std::queue<std::pair<int, int>> frontier;
    frontier.emplace(state.playerRow, state.playerCol);
    firstMove[state.playerRow][state.playerCol] = 4;
    while (!frontier.empty()) {
        const auto [row, column] = frontier.front();
        frontier.pop();
        for (int m = 0; m < 4; ++m) {
            const int r = game::wrapped(row + game::kPlayerSteps[m].rowDelta);
            const int c = game::wrapped(column + game::kPlayerSteps[m].columnDelta);
            if (game::isWall(
                    state.board.at(row + game::kPlayerSteps[m].rowDelta, column + game::kPlayerSteps[m].columnDelta)) ||
                firstMove[r][c] != -1) {
                continue;
            }
            const int first = firstMove[row][column] == 4 ? m : firstMove[row][column];
            if (tools::chaserOn(state, r, c)) return std::string(1, game::kPlayerSteps[first].key);
            firstMove[r][c] = first;
            frontier.emplace(r, c);
        }
    }
    return " ";
}

// A short game at noon: one step at poll 4, then Escape at poll 30.
std::string shortGame() {
    FixedTimeOfDay noon(support::timeOfDayFrom(12, 0, 0, 0));
    const auto recordings = tools::recordGames(
        noon, "/D50",
        [](const game::Game&, std::uint64_t poll) {
            return poll == 4 ? std::string("6") : poll == 30 ? std::string("\x1b") : std::string();
        },
        1);
    return recordings.empty() ? std::string() : recordings.front();
}

TEST(RecordingCheck, AGenuineRecordingReachesItsEndFrameForFrame) {
    const std::string recording = shortGame();
    ASSERT_NE(recording.find("key 4 6\n"), std::string::npos) << recording;
    const RecordingCheck check = checkRecording(recording);
    EXPECT_TRUE(check.readable);
    EXPECT_EQ(check.fault, "");
    EXPECT_EQ(check.reached, check.recorded);
    EXPECT_EQ(check.recorded.polls, 30u);
    EXPECT_EQ(check.recorded.digest.size(), 16u);
}

TEST(RecordingCheck, AnEditedKeyThatKeepsTheEndIsNotAsRecorded) {
    const std::string recording = shortGame();
    // Left instead of right: the other way along the same row, as many dots, the same end.
    const RecordingCheck check = checkRecording(replaced(recording, "key 4 6\n", "key 4 4\n"));
    EXPECT_TRUE(check.readable);
    EXPECT_EQ(check.reached.points, check.recorded.points);
    EXPECT_EQ(check.reached.mazes, check.recorded.mazes);
    EXPECT_EQ(check.reached.polls, check.recorded.polls);
    EXPECT_NE(check.reached.digest, check.recorded.digest);
    EXPECT_NE(check.fault.find("does not reach its recorded end: it ends at points="), std::string::npos)
        << check.fault;
    EXPECT_NE(check.fault.find("not as recorded"), std::string::npos) << check.fault;
}

TEST(RecordingCheck, WhatIsNoRecordingOrAnotherEndSaysWhyInOneLine) {
    const std::string recording = shortGame();
    struct Case {
        const char* name;
        std::string text;
        const char* fault;
    };
    for (const Case& c : {
             Case{"empty", "", "not a recording that can be replayed: it has no recorded end"},
             Case{"a later end", replaced(recording, "polls=30 ", "polls=31 "), "not a recording that can be replayed"},
             Case{"more points", replaced(recording, "points=", "points=1"), "it was points=1"},
             Case{"a changed digest", replaced(recording, "digest=", "digest=f"), "not a recording that can be"},
         }) {
        const RecordingCheck check = checkRecording(c.text);
        EXPECT_NE(check.fault.find(c.fault), std::string::npos) << c.name << ": " << check.fault;
        EXPECT_EQ(check.fault.find('\n'), std::string::npos) << c.name;
    }
}

TEST(RecordingCheck, ARunOfThreeGamesIsThreeRecordingsEachReplayingAlone) {
    script::ScriptedTimeOfDay times({support::timeOfDayFrom(10, 11, 12, 13), support::timeOfDayFrom(10, 11, 22, 13),
                                     support::timeOfDayFrom(10, 11, 32, 13)});
    tools::Autopilot autopilot;
    std::uint64_t gameStart = 0;
    const auto recordings = tools::recordGames(
        times, "/d5 x",
        [&](const game::Game& game, std::uint64_t poll) -> std::string {
            switch (game.phase) {
            case game::Phase::Playing: {
                if (gameStart == 0) gameStart = poll;
                // Eat dots for a while, then walk into the chasers until the game is lost.
                if (poll - gameStart >= 150) return stepTowardAChaser(game.state);
                const auto key = autopilot.key(game.state, poll);
                return key ? std::string(1, *key) : std::string();
            }
            case game::Phase::GameOver:
                gameStart = 0;
                // The player waits at G O T C H A a while: those polls are no game's.
                return poll % 40 == 0 ? " " : "";
            case game::Phase::PlayAgain: return "y";
            default: return "";
            }
        },
        3);
    ASSERT_EQ(recordings.size(), 3u);
    for (std::size_t i = 0; i < recordings.size(); ++i) {
        const std::string& recording = recordings[i];
        EXPECT_EQ(recording.find("time "), recording.rfind("time ")) << "game " << i << " holds one start-up";
        const RecordingCheck check = checkRecording(recording);
        EXPECT_EQ(check.fault, "") << "game " << i << "\n" << recording;
        EXPECT_EQ(check.reached, check.recorded) << "game " << i;
    }
    EXPECT_NE(recordings[1].find("time 10:11:22.13\n"), std::string::npos);
    EXPECT_NE(recordings[2].find("time 10:11:32.13\n"), std::string::npos);
    // A later game begins with the random source's low bits as the games before left them.
    const std::size_t random = recordings[1].find("\nrandom ");
    ASSERT_NE(random, std::string::npos) << recordings[1];
    std::string withoutThem = recordings[1];
    withoutThem.erase(random + 1, withoutThem.find('\n', random + 1) - random);
    EXPECT_NE(checkRecording(withoutThem).fault, "");
    EXPECT_EQ(recordings[1].find(" y\n"), std::string::npos) << "the answer to Play Again is the earlier game's";
}

// A recording kept before a recording held one game: every game of its run, polls counted from
// the program's start, its end without a digest. It still replays, checked at its end.
TEST(RecordingCheck, ARecordingFromBeforeOneGameEachStillReplaysToItsEnd) {
    // The old writer, line for line: a time at each start-up and each key by its poll of the run.
    struct OldTimes final : support::TimeOfDay {
        script::ScriptedTimeOfDay inner{
            {support::timeOfDayFrom(10, 11, 12, 13), support::timeOfDayFrom(10, 11, 22, 13)}};
        std::string& lines;
        explicit OldTimes(std::string& text) : lines(text) {}
        float secondsSinceMidnight() override {
            const float t = inner.secondsSinceMidnight();
            lines += "time " + records::timeText(t) + "\n";
            return t;
        }
    };
    std::string lines = "args /d5 x\n";
    OldTimes times(lines);
    SimulatedGame played(times, mazes::MazeCatalogue(), "/d5 x");
    std::uint64_t gameStart = 0;
    int ended = 0;
    std::string old;
    struct Enough {};
    played.platform.setGameEndObserver([&](const platform::GameSummary& summary) {
        if (++ended < 2) return;
        old = lines +
              records::recordedEndLine(
                  {records::pointsOf(summary.score, summary.rollovers), summary.mazesCleared, summary.polls, {}}) +
              "\nend " + std::to_string(summary.polls + 1) + "\n";
    });
    played.console.setPollObserver([&](std::uint64_t poll) {
        if (!old.empty()) throw Enough{};
        const game::Game& game = played.game;
        std::string key;
        if (game.phase == game::Phase::Playing) {
            if (gameStart == 0) gameStart = poll;
            key = poll - gameStart < 40 ? "" : stepTowardAChaser(game.state);
        } else if (game.phase == game::Phase::GameOver) {
            gameStart = 0;
            key = " ";
        } else if (game.phase == game::Phase::PlayAgain) {
            key = "y";
        }
        if (!key.empty()) played.console.type(key);
    });
    played.console.setPollListener([&](std::uint64_t poll, const console::Key& typed) {
        if (!typed.none()) lines += "key " + std::to_string(poll) + " " + *records::keyWords(typed.text()) + "\n";
    });
    try {
        game::runGame(played.game);
    } catch (const Enough&) {
    }
    ASSERT_FALSE(old.empty());
    ASSERT_EQ(old.find("time "), old.find("time 10:11:12.13")) << old;
    ASSERT_NE(old.find("time 10:11:22.13"), std::string::npos) << "both games are in it";
    const RecordingCheck check = checkRecording(old);
    EXPECT_EQ(check.fault, "");
    EXPECT_EQ(check.recorded.digest, "");
    EXPECT_EQ(check.reached.polls, check.recorded.polls);
}

}  // namespace
}  // namespace tavlik::sim
