#include "server/recording_check.h"

#include <ctime>
#include <exception>

#include "server/daily_line.h"
#include "sim/recording_check.h"

namespace tavlik::server {

namespace {

struct CpuSpent {};
struct PollsSpent {};

std::chrono::nanoseconds threadCpu() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

CheckResult refused(std::string why) { return {std::nullopt, std::move(why)}; }

std::string pollsRefusal(std::uint64_t most) { return "the game takes more than " + std::to_string(most) + " polls"; }

}  // namespace

CheckResult checkRecording(std::string_view recording, const CheckLimits& limits) {
    if (recording.size() > limits.mostBytes) {
        return refused("the recording is longer than " + std::to_string(limits.mostBytes) + " bytes");
    }
    const DailyReading daily = readDailyLine(recording);
    if (!daily.fault.empty()) return refused(daily.fault);
    // The check every front end shares, with the server's own bounds on the way: what a game
    // claims is not trusted, so the polls are counted as they are replayed.
    const auto cpuEnd = threadCpu() + limits.mostCpu;
    std::uint64_t watched = 0;
    const auto watch = [&](std::uint64_t polls) {
        if (polls > limits.mostPolls) throw PollsSpent{};
        if (++watched % 256 == 0 && threadCpu() > cpuEnd) throw CpuSpent{};
    };
    sim::RecordingCheck check;
    try {
        check = sim::checkRecording(recording, watch);
    } catch (const PollsSpent&) {
        return refused(pollsRefusal(limits.mostPolls));
    } catch (const CpuSpent&) {
        return refused("the replay took more than its share of processor time");
    } catch (const std::exception& error) {
        return refused(std::string("the replay failed: ") + error.what());
    }
    if (check.readable && check.recorded.polls > limits.mostPolls) return refused(pollsRefusal(limits.mostPolls));
    if (!check.fault.empty()) return refused(check.fault);
    // Without a digest only the end would be proven, and any key on the way could be edited.
    if (check.recorded.digest.empty()) {
        return refused("the recording has no digest of its game (made before digests): it cannot be proven");
    }
    const records::RecordedEnd& end = check.reached;
    return {ProvenGame{end.points, end.mazes, end.polls, check.delayCount, daily.date}, {}};
}

}  // namespace tavlik::server
