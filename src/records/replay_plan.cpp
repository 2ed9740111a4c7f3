/*
 * Reads a recording with the general script reader, then refuses whatever a recorded game would
 * not hold, so a plan is handed out only after every check has passed. The first check to fail
 * supplies the fault.
 */
#include "records/replay_plan.h"

#include <sstream>

#include "script/runner_script.h"

namespace tavlik::records {

namespace {

bool onlyWhatARecordingHolds(const script::Script& script) {
    return script.mazesFile.empty() && script.shows.empty() && script.sets.empty() && script.levelShows.empty() &&
           script.endLevel == 0 && !script.autoplay;
}

}  // namespace

ReplayReading readReplayPlan(std::string_view recording) {
    script::Script script;
    try {
        std::istringstream in{std::string(recording)};
        script = script::readScript(in, {});
    } catch (const script::ScriptError& error) {
        return {std::nullopt, error.what()};
    }
    const auto end = readRecordedEnd(recording);
    if (!end) return {std::nullopt, "it has no recorded end"};
    if (!onlyWhatARecordingHolds(script)) return {std::nullopt, "it says more than a recording does"};
    // A game of 120 polls must say `end 121`, as RecordingWriter::script writes it.
    if (script.end != end->polls + 1) return {std::nullopt, "its end is not where its game ended"};
    ReplayPlan plan{script.args, script.times, {}, *end, script.randomLowBits};
    for (const auto& [poll, key] : script.keys) {
        // emplace leaves the earlier key in place and reports the clash, so a repeated poll is
        // refused rather than dropped.
        if (!plan.keys.emplace(poll, key).second) return {std::nullopt, "a poll reads two keys"};
    }
    return {std::move(plan), {}};
}

}  // namespace tavlik::records
