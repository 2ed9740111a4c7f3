// The recording reader (what `--replay` reads) over any file: a plan or the reason there is
// none, never a crash or an exception; and a plan it reads, written again by the game's own
// recording writer, reads back as the same plan, so a replay plays what was recorded. (The
// writer holds one game: of a plan with several start-ups, from before one game each, the
// last start-up's time is written; and it writes the digest of the screens it is given.)
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "console/screen.h"
#include "records/recording.h"
#include "records/replay_plan.h"

#include "check.h"

namespace {

using tavlik::fuzz::check;
using tavlik::records::ReplayPlan;

// Polls beyond this are not written again: the writer's work grows with them, not the check's.
constexpr std::uint64_t kMostPollsRewritten = 20'000;

std::string rewritten(const ReplayPlan& plan) {
    tavlik::records::RecordingWriter writer(plan.args);
    for (const float time : plan.times) writer.startUp(time);
    const tavlik::console::Screen screen(40);
    for (std::uint64_t poll = 1; poll <= plan.end.polls; ++poll) {
        const auto key = plan.keys.find(poll);
        writer.polled(key == plan.keys.end() ? std::string_view{} : std::string_view(key->second), screen);
    }
    return writer.script(plan.end.points, plan.end.mazes, plan.randomLowBits);
}

// The keys a replay reads: a key line at poll 0 or after the recorded end (which the reader
// lets through) is never reached, and the writer has no poll to write it at.
std::map<std::uint64_t, std::string> keysReached(const ReplayPlan& plan) {
    return {plan.keys.lower_bound(1), plan.keys.upper_bound(plan.end.polls)};
}

// `again` is `plan` written again.
bool samePlan(const ReplayPlan& again, const ReplayPlan& plan) {
    const auto& a = again.end;
    const auto& b = plan.end;
    return again.args == plan.args && again.times.size() == 1 && !plan.times.empty() &&
           again.times.back() == plan.times.back() && keysReached(again) == keysReached(plan) && a.points == b.points &&
           a.mazes == b.mazes && a.polls == b.polls && again.randomLowBits == plan.randomLowBits;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto reading = tavlik::records::readReplayPlan(text);
    check(reading.plan.has_value() == reading.fault.empty(), "neither a plan nor a fault, or both");
    if (!reading.plan || reading.plan->end.polls > kMostPollsRewritten) return 0;
    const auto again = tavlik::records::readReplayPlan(rewritten(*reading.plan));
    check(again.plan.has_value(), "a plan written again is refused");
    check(samePlan(*again.plan, *reading.plan), "a plan written again reads differently");
    return 0;
}
