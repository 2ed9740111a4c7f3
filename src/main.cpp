// Program entry: the game on the terminal, keeping the player's records; `--scores` and
// `--replay`, which show those records.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "console/terminal/terminal_console.h"
#include "game/command_line.h"
#include "game/game.h"
#include "mazes/maze_catalogue.h"
#include "platform/run_keeper.h"
#include "platform/terminal/terminal_platform.h"
#include "records/replay_plan.h"
#include "records/replay_verdict.h"
#include "records/replayer.h"
#include "records/system/record_keeper.h"
#include "records/system/replay_source.h"
#include "records/system/scores_command.h"
#include "records/system/share_command.h"
#include "submit/submit_command.h"
#include "support/escaped_text.h"
#include "support/random_source.h"
#include "support/start_up_time.h"
#include "support/system/system_time_of_day.h"
#include "support/system/system_utc_date.h"

namespace {

using namespace tavlik;

// How long the last screen of a replay stays in view unless a key is typed.
constexpr double kReplayEndHoldSeconds = 5.0;

// Plays on the terminal with `run` beside the game; returns the exit status. `atEnd` has the
// terminal once the run is over, before it is given back. `randomLowBits` are those the games
// before a replayed game left in the random source.
template <typename AtEnd>
int playOnTerminal(platform::RunKeeper& run, const std::string& commandLine, AtEnd&& atEnd,
                   std::uint8_t randomLowBits = 0) {
    platform::TerminalPlatform terminal(run);
    mazes::MazeCatalogue catalogue;
    support::RandomSource random;
    random.setLowBits(randomLowBits);
    game::Services services(terminal, catalogue, random, commandLine);
    const int status = game::runGame(services);
    atEnd(terminal);
    terminal.close();
    return status;
}

// Guards a run on the terminal: the terminal is there, and every way out gives it back.
template <typename Run>
int onTerminal(Run&& run) {
    if (auto problem = console::terminalProblem()) {
        std::fprintf(stderr, "%s\n", problem->c_str());
        return 1;
    }
    try {
        return run();
    } catch (const std::exception& error) {
        // The platform's destructor has given the terminal back by now.
        std::fprintf(stderr, "tavlik: %s\n", error.what());
        return 1;
    }
}

int play(const std::string& commandLine) {
    std::optional<support::FixedClock> testClock;
    if (const char* fixed = secure_getenv(support::kTestClockVariable)) {
        testClock = support::readTestClock(fixed);
        if (!testClock) {
            std::fprintf(stderr, "tavlik: %s is not a UTC date and a time of day, YYYY-MM-DDTHH:MM:SS.hh\n",
                         support::kTestClockVariable);
            return 2;
        }
    }
    return onTerminal([&] {
        support::SystemTimeOfDay systemTime;
        support::SystemUtcDate systemDate;
        support::StartUpTime startUpTime(game::hasDailySwitch(game::normaliseCommandLine(commandLine)), testClock,
                                         systemTime, systemDate);
        records::RecordKeeper keeper(commandLine, startUpTime);
        std::string hint;  // the line that tells a player of --arrows, or nothing
        const int status = playOnTerminal(
            keeper, commandLine, [&](const platform::TerminalPlatform& terminal) { hint = terminal.arrowKeysHint(); });
        std::fputs((keeper.endOfRunText() + hint).c_str(), stdout);
        return status;
    });
}

int replay(const std::optional<std::string>& which) {
    std::string why;
    const auto recording = records::recordingToReplay(which, why);
    if (!recording) {
        std::fprintf(stderr, "tavlik: nothing to replay: %s\n", support::escapedText(why).c_str());
        return 1;
    }
    auto reading = records::readReplayPlan(*recording);
    if (!reading.plan) {
        // The reader quotes what it refuses escaped (support/escaped_text.h).
        std::fprintf(stderr, "tavlik: not a recording that can be replayed: %s\n", reading.fault.c_str());
        return 1;
    }
    return onTerminal([&] {
        const std::string args = reading.plan->args;
        const std::uint8_t randomLowBits = reading.plan->randomLowBits;
        records::Replayer replayer(std::move(*reading.plan));
        // A replay that reaches its game's end holds the screen as the game left it.
        bool stopped = false;
        const int status = playOnTerminal(
            replayer, args,
            [&](platform::TerminalPlatform& terminal) {
                stopped = replayer.stoppedOn(terminal.console());
                if (replayer.atEnd()) terminal.holdScreen(kReplayEndHoldSeconds);
            },
            randomLowBits);
        const records::ReplayVerdict verdict = records::replayVerdict(replayer, stopped);
        std::printf("%s\n", verdict.line.c_str());
        return stopped ? status : verdict.status;
    });
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments == std::vector<std::string>{"--scores"}) return records::showScores();  // needs no terminal
    if (!arguments.empty() && arguments.front() == "--share") {
        return records::shareLink(std::vector<std::string>(arguments.begin() + 1, arguments.end()));
    }
    if (!arguments.empty() && arguments.front() == "--submit") return submit::submitCommand(arguments);
    if (!arguments.empty() && arguments.front() == "--replay" && arguments.size() <= 2) {
        return replay(arguments.size() == 2 ? std::optional<std::string>(arguments[1]) : std::nullopt);
    }
    return play(game::joinArguments(arguments));
}
