/*
 * Turns a recording into a proven game or a refusal. The cheap checks on size, daily line, plan
 * and poll count come first; only then is the game run on a simulated machine fed by the replayer,
 * under a limit of processor time. The result is built only once the replayer finds no fault in
 * the end reached.
 */
#include "server/recording_check.h"

#include <ctime>
#include <exception>

#include "game/game.h"
#include "records/replay_plan.h"
#include "records/replayer.h"
#include "server/daily_line.h"
#include "sim/simulated_game.h"

namespace tavlik::server {

namespace {

// Not a std::exception, so a handler for those does not take it for a failed replay.
struct CpuSpent {};

std::chrono::nanoseconds threadCpu() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

CheckResult refused(std::string why) { return {std::nullopt, std::move(why)}; }

}  // namespace

CheckResult checkRecording(std::string_view recording, const CheckLimits& limits) {
    if (recording.size() > limits.mostBytes) {
        return refused("the recording is longer than " + std::to_string(limits.mostBytes) + " bytes");
    }
    const DailyReading daily = readDailyLine(recording);
    if (!daily.fault.empty()) return refused(daily.fault);
    auto reading = records::readReplayPlan(recording);
    if (!reading.plan) return refused("not a recording that can be replayed: " + reading.fault);
    if (reading.plan->end.polls > limits.mostPolls) {
        return refused("the game takes more than " + std::to_string(limits.mostPolls) + " polls");
    }

    // Copied first, because the next line moves the plan away.
    const std::string args = reading.plan->args;
    records::Replayer replayer(std::move(*reading.plan));
    sim::SimulatedGame replay(replayer.timeOfDay(), mazes::MazeCatalogue(), args);
    replayer.attach(replay.console);
    // The thread's clock also holds its earlier work, so the limit is set from its reading now.
    const auto cpuEnd = threadCpu() + limits.mostCpu;
    // Checked at polls and at waits both: a game may wait (at its game over, say) without polling.
    std::uint64_t checks = 0;
    const auto checkCpu = [&] {
        // Polls and waits share the counter: 200 polls and 56 waits make 256, the first reading of
        // the clock.
        if (++checks % 256 == 0 && threadCpu() > cpuEnd) throw CpuSpent{};
    };
    replay.console.setPollObserver([&](std::uint64_t) { checkCpu(); });
    replay.time.addObserver([&](std::int64_t) { checkCpu(); });
    try {
        game::runGame(replay.game);
    } catch (const CpuSpent&) {
        return refused("the replay took more than its share of processor time");
    } catch (const std::exception& error) {
        return refused(std::string("the replay failed: ") + error.what());
    }
    const auto& ended = replay.platform.lastGameEnded();
    // The replayer must be told of the end before `endFault` is asked.
    if (ended) replayer.gameEnded(*ended);
    if (const std::string fault = replayer.endFault(); !fault.empty()) return refused(fault);
    if (!ended) return refused("the replay ended no game");
    const records::RecordedEnd& end = replayer.recordedEnd();
    return {ProvenGame{end.points, end.mazes, end.polls, ended->delayCount, daily.date}, {}};
}

}  // namespace tavlik::server
