/*
 * Reads a process's CPU time, context switches, write calls and memory from /proc and turns pairs
 * of readings into rates. The per-thread readings come from one walk over the process's task
 * directory; sampleProcess adds them up, and activityBetween divides the difference of two samples
 * by the time between them. ActivityTally keeps the readings thread by thread instead, so that a
 * thread's work still counts after it has ended. A tally's window opens when it is constructed, is
 * followed by repeated calls of look() and closes with finish().
 */
#include "proc_stats.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

namespace tavlik::measure {
namespace {

std::string processDirectory(pid_t pid) { return "/proc/" + std::to_string(pid); }

// The number after `key` in a "key: value" file such as status or io; nothing if absent.
std::optional<std::int64_t> field(const std::string& path, std::string_view key) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        // The colon must follow at once, or a key would also match a longer key that begins with
        // it.
        if (line.starts_with(key) && line.size() > key.size() && line[key.size()] == ':') {
            // stoll skips the blanks after the colon and stops at a unit, so "VmHWM:   5120 kB"
            // gives 5120.
            return std::stoll(line.substr(key.size() + 1));
        }
    }
    return std::nullopt;
}

// user + system time of the whole process from /proc/PID/stat, in nanoseconds.
std::int64_t cpuFromStat(pid_t pid) {
    std::ifstream in(processDirectory(pid) + "/stat");
    std::string line;
    std::getline(in, line);
    // pid (name) state ...: the name may hold anything, so count fields after its last ')'.
    std::istringstream rest(line.substr(line.rfind(')') + 2));
    std::string skipped;
    for (int i = 3; i < 14; ++i) rest >> skipped;  // state .. cmajflt: fields 3 to 13
    std::int64_t user = 0;
    std::int64_t system = 0;
    rest >> user >> system;
    // Multiplied before dividing to keep fractions of a second: at 100 ticks a second, 250 ticks
    // give 2,500,000,000 ns, where dividing first would leave 2 whole seconds.
    return (user + system) * 1'000'000'000 / sysconf(_SC_CLK_TCK);
}

struct ThreadFigures {
    std::optional<std::int64_t> cpuNanoseconds;  // none when its schedstat cannot be read
    std::int64_t contextSwitches = 0;
};

// Each thread's figures now, by thread id.
std::map<pid_t, ThreadFigures> threadFigures(pid_t pid) {
    std::map<pid_t, ThreadFigures> threads;
    std::error_code error;
    // With the error code, a process that is already gone gives an empty map here instead of an
    // exception.
    for (const auto& task : std::filesystem::directory_iterator(processDirectory(pid) + "/task", error)) {
        const std::string dir = task.path().string();
        ThreadFigures figures;
        std::ifstream schedstat(dir + "/schedstat");
        // The first number in schedstat is the thread's time on a CPU. If it cannot be read the
        // optional stays empty, which callers must be able to tell from a thread that has used no
        // time.
        if (std::int64_t onCpu = 0; schedstat >> onCpu) figures.cpuNanoseconds = onCpu;
        figures.contextSwitches = field(dir + "/status", "voluntary_ctxt_switches").value_or(0) +
                                  field(dir + "/status", "nonvoluntary_ctxt_switches").value_or(0);
        threads[static_cast<pid_t>(std::stol(task.path().filename().string()))] = figures;
    }
    return threads;
}

}  // namespace

ProcessSample sampleProcess(pid_t pid) {
    ProcessSample sample;
    sample.at = std::chrono::steady_clock::now();
    // Needed because a sum of 0 could also come from threads that have hardly run. One readable
    // schedstat is enough to keep the finer figures; only when there is none does the process's
    // stat file replace them.
    bool schedstatSeen = false;
    for (const auto& [tid, figures] : threadFigures(pid)) {
        if (figures.cpuNanoseconds) {
            sample.cpuNanoseconds += *figures.cpuNanoseconds;
            schedstatSeen = true;
        }
        sample.contextSwitches += figures.contextSwitches;
    }
    if (!schedstatSeen) sample.cpuNanoseconds = cpuFromStat(pid);
    // The main thread's id equals the process id, so this path reads that thread's own counter.
    sample.writeCalls = field(processDirectory(pid) + "/task/" + std::to_string(pid) + "/io", "syscw");
    return sample;
}

// The kernel gives these values in KiB: 5120 becomes 5.0 MiB. A file or key that cannot be read
// counts as 0.
Memory memoryOf(pid_t pid) {
    const std::string dir = processDirectory(pid);
    constexpr double kKibPerMib = 1024.0;
    const auto privateKib = field(dir + "/smaps_rollup", "Private_Clean").value_or(0) +
                            field(dir + "/smaps_rollup", "Private_Dirty").value_or(0);
    return Memory{static_cast<double>(field(dir + "/status", "VmHWM").value_or(0)) / kKibPerMib,
                  static_cast<double>(privateKib) / kKibPerMib};
}

Activity activityBetween(const ProcessSample& before, const ProcessSample& after) {
    Activity activity;
    activity.seconds = std::chrono::duration<double>(after.at - before.at).count();
    // Two samples at the same instant would divide by zero; the rates stay 0 and the writes stay
    // empty.
    if (activity.seconds <= 0) return activity;
    // For example, 10,000,000 ns of CPU over 20 s is 0.05 % of one core. A process busy on several
    // cores can exceed 100.
    activity.cpuPercent =
        100.0 * static_cast<double>(after.cpuNanoseconds - before.cpuNanoseconds) / 1e9 / activity.seconds;
    activity.wakeupsPerSecond = static_cast<double>(after.contextSwitches - before.contextSwitches) / activity.seconds;
    if (before.writeCalls && after.writeCalls) {
        activity.writesPerSecond = static_cast<double>(*after.writeCalls - *before.writeCalls) / activity.seconds;
    }
    return activity;
}

ActivityTally::ActivityTally(pid_t pid) : pid_(pid), start_(sampleProcess(pid)) {
    // First and last start out equal, so a thread that ends before the next look adds nothing,
    // rather than all it did before the window.
    for (const auto& [tid, figures] : threadsNow()) threads_[tid] = Seen{figures, figures};
    lastLook_ = start_.at;
}

std::map<pid_t, ActivityTally::Figures> ActivityTally::threadsNow() const {
    std::map<pid_t, Figures> now;
    for (const auto& [tid, figures] : threadFigures(pid_)) {
        // Threads without a schedstat are left out, so an empty threads_ tells finish() to keep
        // the process-wide figures.
        if (figures.cpuNanoseconds) now[tid] = Figures{*figures.cpuNanoseconds, figures.contextSwitches};
    }
    return now;
}

void ActivityTally::look() {
    constexpr auto kEvery = std::chrono::milliseconds(100);  // the measuring's own cost stays small
    const auto now = std::chrono::steady_clock::now();
    if (now - lastLook_ < kEvery) return;
    lastLook_ = now;
    // Threads that have ended are not in this map, so their last figures stay as they were. For a
    // known thread try_emplace changes nothing, and only `last` moves on.
    for (const auto& [tid, figures] : threadsNow()) {
        // A thread first seen now was born in the window.
        threads_.try_emplace(tid, Seen{Figures{}, figures}).first->second.last = figures;
    }
}

Activity ActivityTally::finish() {
    // Moves the last look back to the clock's epoch, so that the 100 ms limit does not suppress
    // this final reading.
    lastLook_ = {};
    look();
    const ProcessSample end = sampleProcess(pid_);
    Activity activity = activityBetween(start_, end);
    // No thread with a schedstat: the process's own figures (stat's coarser ticks) are all there is.
    if (activity.seconds <= 0 || threads_.empty()) return activity;
    std::int64_t cpu = 0;
    std::int64_t switches = 0;
    // A thread that went from 3 ms to 8 ms and then ended adds 5 ms, and one born in the window
    // that reached 2 ms adds 2 ms: 7 ms in all. The write rate stays as activityBetween gave it.
    for (const auto& [tid, seen] : threads_) {
        cpu += seen.last.cpuNanoseconds - seen.first.cpuNanoseconds;
        switches += seen.last.contextSwitches - seen.first.contextSwitches;
    }
    activity.cpuPercent = 100.0 * static_cast<double>(cpu) / 1e9 / activity.seconds;
    activity.wakeupsPerSecond = static_cast<double>(switches) / activity.seconds;
    return activity;
}

std::size_t threadCount(pid_t pid) { return threadFigures(pid).size(); }

}  // namespace tavlik::measure
