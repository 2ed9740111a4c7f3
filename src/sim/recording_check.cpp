/*
 * Replays a recording in a simulated game and compares the end it reaches with the recorded one.
 * The plan's times, arguments, random bits and keys are all in place before the game runs; then
 * the poll listener feeds the digest while the poll observer bounds the run. Text without a plan
 * returns early with only a fault.
 */
#include "sim/recording_check.h"

#include <algorithm>

#include "records/ended_game.h"
#include "records/game_digest.h"
#include "records/replay_plan.h"
#include "script/runner_script.h"
#include "script/scripted_time_of_day.h"
#include "sim/simulated_game.h"

namespace tavlik::sim {

namespace {

// Thrown by the poll observer to unwind out of runGame.
struct AtEnd {};

}  // namespace

RecordingCheck checkRecording(std::string_view recording) {
    RecordingCheck check;
    records::ReplayReading reading = records::readReplayPlan(recording);
    if (!reading.plan) {
        check.fault = "not a recording that can be replayed: " + reading.fault;
        return check;
    }
    check.readable = true;
    const records::ReplayPlan& plan = *reading.plan;
    check.recorded = plan.end;

    script::ScriptedTimeOfDay times(plan.times);
    SimulatedGame replay(times, mazes::MazeCatalogue(), plan.args);
    replay.random.setLowBits(plan.randomLowBits);
    auto& console = replay.console;
    for (const auto& [poll, key] : plan.keys) console.typeAt(poll, key);
    // The run stops before the poll after the recorded end, whatever the game does next.
    const std::uint64_t stop = std::min<std::uint64_t>(plan.end.polls + 1, script::kMostPolls);
    // Unless the cap is lower, a recorded end at 10 polls lets poll 10 through and throws at 11.
    console.setPollObserver([stop](std::uint64_t poll) {
        if (poll >= stop) throw AtEnd{};
    });
    records::GameDigest digest;
    console.setPollListener(
        [&](std::uint64_t, const console::Key& read) { digest.polled(console.screen(), read.text()); });
    try {
        game::runGame(replay.game);
    } catch (const AtEnd&) {
    }
    // If no game ended, the reached end keeps its defaults and gets no digest.
    if (const auto& ended = replay.platform.lastGameEnded()) {
        check.reached = records::recordedEndOf(*ended);
        check.reached.digest = digest.text();
    }
    check.fault = records::endCheck(check.recorded, check.reached);
    return check;
}

}  // namespace tavlik::sim
