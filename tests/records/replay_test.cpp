// A recording read back and played again: the reader takes only what a recording holds, and a
// game played from its recording is the same game, screen and state, poll for poll.
#include "records/replay_plan.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "autopilot.h"
#include "level_counter.h"
#include "records/recording.h"
#include "records/replayer.h"
#include "script/runner_script.h"
#include "script/scripted_time_of_day.h"
#include "sim/simulated_game.h"

namespace tavlik::records {
namespace {

// A consistent recording: the last key falls on poll 9, the recorded end counts 9 polls, and the
// script's own end is the poll after that, 10. The refusal cases made with replaced() each spoil
// one part of it.
const std::string kRecording =
    "# A Tavlik game: tavlik_headless plays it back.\n"
    "args /D50\n"
    "time 08:01:23.33\n"
    "key 1 6\n"
    "key 3 0x00 0x48\n"
    "key 9 ESC\n"
    "# recorded end: points=18 mazes=0 polls=9\n"
    "end 10\n";

TEST(ReplayPlan, HoldsTheCommandLineTimesKeysAndEnd) {
    const ReplayReading reading = readReplayPlan(kRecording);
    ASSERT_TRUE(reading.plan) << reading.fault;
    EXPECT_EQ(reading.plan->args, "/D50");
    ASSERT_EQ(reading.plan->times.size(), 1u);
    EXPECT_EQ(reading.plan->keys.size(), 3u);
    EXPECT_EQ(reading.plan->keys.at(3), std::string("\0H", 2));
    EXPECT_EQ(reading.plan->end, (RecordedEnd{18, 0, 9, {}}));
}

TEST(ReplayPlan, RefusesWhatNoRecordingHolds) {
    struct Case {
        const char* name;
        std::string text;
        const char* fault;
    };
    const auto replaced = [](const std::string& from, const std::string& to) {
        std::string text = kRecording;
        // A pattern that is not in the text makes replace throw, so a case cannot slip by with the
        // recording unchanged.
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    // Some of these lines are fine in a runner's script, such as autoplay or set, but not in a
    // recording. Others contradict the rest, like an end at 50 after 9 polls, or two keys for poll
    // 3.
    for (const Case& c : {
             Case{"another mazes file", replaced("args /D50\n", "args /D50\nmazes /etc/passwd\n"), "says more"},
             Case{"the automatic player", replaced("args /D50\n", "args /D50\nautoplay\n"), "says more"},
             Case{"a changed field", replaced("key 9 ESC\n", "set 5 score 9990\nkey 9 ESC\n"), "says more"},
             Case{"no recorded end", replaced("# recorded end: points=18 mazes=0 polls=9\n", ""), "no recorded end"},
             Case{"an end elsewhere", replaced("end 10\n", "end 50\n"), "its end is not where"},
             Case{"two keys at one poll", replaced("key 3 0x00 0x48\n", "key 3 8\nkey 3 5\n"), "two keys"},
             Case{"a line no script has", replaced("key 1 6\n", "rm -rf /\n"), "script line"},
             Case{"binary",
                  std::string("\x7f"
                              "ELF\x02\x01\x01\0\0",
                              9),
                  "script line 1"},
         }) {
        const ReplayReading reading = readReplayPlan(c.text);
        EXPECT_FALSE(reading.plan) << c.name;
        EXPECT_NE(reading.fault.find(c.fault), std::string::npos) << c.name << ": " << reading.fault;
    }
}

// Everything the screen shows, as one text: its width, the cursor and every cell.
std::string screenText(const console::Screen& screen) {
    std::string text = std::to_string(screen.width()) + " " + std::to_string(screen.cursorRow()) + "," +
                       std::to_string(screen.cursorColumn()) + "\n";
    for (int row = 1; row <= console::Screen::kRows; ++row) {
        for (int column = 1; column <= screen.width(); ++column) {
            // Code and attribute go in as raw bytes, so a change of attribute alone makes the text
            // differ; the result is for hashing, not for printing.
            text += static_cast<char>(screen.cell(row, column).code);
            text += static_cast<char>(screen.cell(row, column).attribute);
        }
    }
    return text;
}

// Plays `script`'s game on the simulated platform, recording it as the terminal does, then
// plays the recording again through the replayer, and compares the two at every poll.
void expectTheReplayIsTheSameGame(const std::string& goldenName) {
    std::ifstream file(std::string(TAVLIK_SOURCE_DIR) + "/tests/tools/golden/" + goldenName + ".script");
    ASSERT_TRUE(file) << goldenName;
    const script::Script golden = script::readScript(file, {});
    ASSERT_TRUE(golden.mazesFile.empty() && golden.sets.empty()) << goldenName;

    script::ScriptedTimeOfDay times(golden.times);
    RecordingWriter writer(golden.args);
    RecordingTimeOfDay recordedTime(times, writer);
    sim::SimulatedGame played(recordedTime, mazes::MazeCatalogue(), golden.args);
    for (const auto& [poll, key] : golden.keys) played.console.typeAt(poll, key);
    played.console.setPollListener(
        [&](std::uint64_t, const console::Key& typed) { writer.polled(typed.text(), played.console.screen()); });
    std::vector<std::size_t> screens;  // what each poll found on the screen, hashed
    struct Stop {};
    tools::Autopilot autopilot;
    tools::LevelCounter levels(played.catalogue);
    played.console.setPollObserver([&](std::uint64_t poll) {
        if (levels.begun() && levels.level() == golden.endLevel) throw Stop{};
        if (poll >= golden.end || poll >= script::kMostPolls) throw Stop{};
        screens.push_back(std::hash<std::string>{}(screenText(played.console.screen())));
        // The automatic player types as the runner's does; its keys are recorded like any other.
        if (golden.autoplay && played.game.phase == game::Phase::Playing) {
            if (const auto key = autopilot.key(played.game.state, poll)) played.console.type(std::string(1, *key));
        }
    });
    try {
        game::runGame(played.game);
    } catch (const Stop&) {
    }

    const ReplayReading reading = readReplayPlan(writer.script(played.game.state.score, 0));
    ASSERT_TRUE(reading.plan) << reading.fault;
    Replayer replayer(*reading.plan);
    sim::SimulatedGame replayed(replayer.timeOfDay(), mazes::MazeCatalogue(), reading.plan->args);
    replayer.attach(replayed.console);
    std::size_t compared = 0;
    replayed.console.setPollObserver([&](std::uint64_t poll) {
        if (poll <= screens.size()) {
            EXPECT_EQ(std::hash<std::string>{}(screenText(replayed.console.screen())), screens[poll - 1])
                << "poll " << poll;
        }
        compared = poll;
    });
    EXPECT_EQ(game::runGame(replayed.game), 0);
    EXPECT_TRUE(replayer.atEnd());
    EXPECT_EQ(compared, screens.size() + 1) << "the replay stops at the poll after the recording's last";
    EXPECT_EQ(replayed.game.state.score, played.game.state.score);
    EXPECT_EQ(replayed.game.state.playerRow, played.game.state.playerRow);
    EXPECT_EQ(replayed.game.state.playerCol, played.game.state.playerCol);
    EXPECT_EQ(replayed.game.state.keyHeld, played.game.state.keyHeld);
    EXPECT_EQ(replayed.random.state(), played.random.state());
}

// The name picks the script in the golden folder that is played first and then replayed.
TEST(Replay, TheFirstMazeGoldenGamePlaysBackAsItWasPlayed) { expectTheReplayIsTheSameGame("first_maze"); }
TEST(Replay, ThePauseGoldenGamePlaysBackAsItWasPlayed) { expectTheReplayIsTheSameGame("pause"); }
TEST(Replay, TheFortyMazesGoldenGamePlaysBackAsItWasPlayed) { expectTheReplayIsTheSameGame("forty_mazes"); }

}  // namespace
}  // namespace tavlik::records

namespace tavlik::records {
namespace {

// What the viewer types never steers a replay: Escape or Ctrl+C ends the run where it is, as
// a value the game returns, and the game cut off is no game that ended.
TEST(Replay, TheViewersEscapeOrCtrlCEndsTheRunAndNothingElseSteers) {
    const struct {
        const char* typed = nullptr;
        std::optional<int> status;  // nullopt: the replay runs to its end
    } cases[] = {{"\x1b", 0}, {"\x03", 130}, {"4", std::nullopt}};
    for (const auto& c : cases) {
        ReplayReading reading = readReplayPlan(kRecording);
        ASSERT_TRUE(reading.plan) << reading.fault;
        Replayer replayer(*reading.plan);
        sim::SimulatedGame replayed(replayer.timeOfDay(), mazes::MazeCatalogue(), reading.plan->args);
        replayer.attach(replayed.console);
        replayed.console.typeAt(5, c.typed);
        EXPECT_EQ(game::runGame(replayed.game), c.status.value_or(0)) << c.status.value_or(-1);
        // Without a stop the recording's own Escape, at its last poll, ends its game and the run.
        EXPECT_EQ(replayed.console.runEnd(), c.status);
        EXPECT_EQ(replayer.stoppedOn(replayed.console), c.status.has_value());
        EXPECT_EQ(replayed.platform.lastGameEnded().has_value(), !c.status.has_value()) << "a game cut off is not kept";
        EXPECT_EQ(replayed.console.polls(), c.status ? 5u : 9u);
    }
}

}  // namespace
}  // namespace tavlik::records
