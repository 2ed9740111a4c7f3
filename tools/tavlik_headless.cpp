// tavlik_headless: runs the whole game on simulated time from a script and prints what it
// shows, its state and its sounds at chosen polls. Same script, same output, on any machine.
//
//   tavlik_headless SCRIPT        (SCRIPT "-" reads standard input)
//
// The script's lines are described once, in HACKING.md ("The headless runner");
// script/runner_script.h reads them, and a test keeps its list of verbs and the guide's in step.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "autopilot.h"
#include "game/game.h"
#include "level_counter.h"
#include "mazes/maze_catalogue.h"
#include "records/ended_game.h"
#include "records/game_digest.h"
#include "records/recording.h"
#include "runner_output.h"
#include "script/runner_script.h"
#include "script/scripted_time_of_day.h"
#include "sim/simulated_game.h"
#include "support/time_of_day.h"
#include "tool_files.h"

namespace {

using namespace tavlik;
using namespace tavlik::tools;

// Parses the script, builds a simulated game from it and hooks one observer into the console's
// polls; every scripted change, printout and automatic key happens there. The run stops either
// when the game returns by itself or when the observer throws one of three small types, which
// unwinds out of the game loop into run(). The script's text is kept beside its parsed form,
// because the same text may also state how a recorded game ended, and that is compared once the
// run is over. Status 2 means the run could not be done or completed, 1 that the recorded end was
// not met.
constexpr const char* kTool = "tavlik_headless";

struct ScriptEnded {};
struct BoundReached {};
// Carries its heading by value because the string it is made from is local to the observer and
// gone once the throw unwinds.
struct LevelReached {
    std::string heading;
};

// Hands out the script's times one start-up after another and says which it used.
class PrintedTimeOfDay final : public script::ScriptedTimeOfDay {
public:
    using ScriptedTimeOfDay::ScriptedTimeOfDay;
    float secondsSinceMidnight() override {
        // The time is taken before startUps() is read, so the count printed is the one that stands
        // after this call.
        const float t = ScriptedTimeOfDay::secondsSinceMidnight();
        std::printf("start-up %zu time=%.2f\n", startUps(), static_cast<double>(t));
        return t;
    }
};

// A recording says where its game ended and how every frame on the way looked; a run of it
// that does not get there the same way says so, with status 1, after printing all it printed.
int checkRecordedEnd(const std::string& text, const sim::SimulatedPlatform& played, const std::string& digest) {
    const auto recorded = records::readRecordedEnd(text);
    if (!recorded) return 0;
    records::RecordedEnd reached;
    if (const auto& ended = played.lastGameEnded()) {
        reached = records::recordedEndOf(*ended);
        reached.digest = digest;
    }
    const std::string fault = records::endCheck(*recorded, reached);
    if (fault.empty()) return 0;
    std::fflush(stdout);
    std::cerr << "tavlik_headless: " << fault << "\n";
    return 1;
}

int run(const script::Script& script, const std::string& text) {
    PrintedTimeOfDay timeOfDay(script.times);
    sim::SimulatedGame headless(
        timeOfDay,
        script.mazesFile.empty() ? mazes::MazeCatalogue()
                                 : mazes::MazeCatalogue(mazes::textSequence(readMazesOrExit(kTool, script.mazesFile))),
        script.args);
    headless.random.setLowBits(script.randomLowBits);
    auto& console = headless.console;
    auto& game = headless.game;
    SoundLog soundLog(headless.sound);

    for (const auto& [poll, key] : script.keys) console.typeAt(poll, key);
    LevelCounter levels(headless.catalogue);
    tools::Autopilot autopilot;
    const auto show = [&](const char* heading, const std::set<std::string>& what) {
        std::printf("@ %s time_ns=%lld\n", heading, static_cast<long long>(headless.time.nowNanos()));
        if (what.count("screen")) printScreen(console.screen());
        if (what.count("state")) printState(game);
        if (what.count("sound")) soundLog.print();
    };
    console.setPollObserver([&](std::uint64_t poll) {
        if (poll >= script.end) throw ScriptEnded{};
        if (poll >= script::kMostPolls) throw BoundReached{};
        for (auto [it, last] = script.sets.equal_range(poll); it != last; ++it) {
            auto& field = it->second.first == "score" ? game.state.score : game.state.force;
            field = static_cast<std::int16_t>(it->second.second);
        }
        if (auto it = script.shows.find(poll); it != script.shows.end()) {
            show(("poll " + std::to_string(poll)).c_str(), it->second);
        }
        if (levels.begun()) {
            const std::string heading = "level " + std::to_string(levels.level()) + " poll " + std::to_string(poll);
            if (auto it = script.levelShows.find(levels.level()); it != script.levelShows.end()) {
                show(heading.c_str(), it->second);
            }
            if (levels.level() == script.endLevel) throw LevelReached{heading};
        }
        if (script.autoplay && game.phase == game::Phase::Playing) {
            if (const auto key = autopilot.key(game.state, poll)) console.type(std::string(1, *key));
        }
    });

    // Every poll the run reads; a recording's `end` stops the run before the poll after its game.
    records::GameDigest digest;
    console.setPollListener(
        [&](std::uint64_t, const console::Key& read) { digest.polled(console.screen(), read.text()); });

    const std::set<std::string> all{"screen", "state", "sound"};
    try {
        const int status = game::runGame(game);
        show(("exit status=" + std::to_string(status)).c_str(), all);
    } catch (const ScriptEnded&) {
        show(("stopped at poll " + std::to_string(script.end)).c_str(), all);
    } catch (const LevelReached& reached) {
        std::printf("@ stopped at %s\n", reached.heading.c_str());
    } catch (const BoundReached&) {
        std::fflush(stdout);
        std::cerr << "tavlik_headless: the run reached poll " << script::kMostPolls
                  << ", the most a run may take, before its end\n";
        return 2;
    }
    return checkRecordedEnd(text, headless.platform, digest.text());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: tavlik_headless SCRIPT   (- for standard input)\n";
        return 2;
    }
    const std::string path = argv[1];
    try {
        const bool fromInput = path == "-";
        // Read whole because it is used twice, and standard input could not be read a second time.
        const std::string text =
            fromInput ? std::string(std::istreambuf_iterator<char>(std::cin), {}) : readFileOrExit(kTool, path);
        std::istringstream lines(text);
        // The folder handed to readScript for file names in the script: "runs/a.txt" gives "runs",
        // while a bare "a.txt" gives an empty path, which leaves a relative name relative to the
        // current directory.
        const auto folder = fromInput ? std::filesystem::current_path() : std::filesystem::path(path).parent_path();
        return run(script::readScript(lines, folder), text);
    } catch (const script::ScriptError& error) {
        std::cerr << "tavlik_headless: " << error.what() << "\n";
        return 2;
    }
}
