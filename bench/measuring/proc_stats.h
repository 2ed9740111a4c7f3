#pragma once
// What Linux's /proc tells about a running process, summed over all of its threads.
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>

namespace tavlik::measure {

struct ProcessSample {
    std::chrono::steady_clock::time_point at;
    // Time on a CPU, user and system. /proc/PID/stat counts it in clock ticks (10 ms), too
    // coarse for 0.05 % of 20 s; each thread's /proc/PID/task/TID/schedstat gives the same
    // time in nanoseconds (stat's ticks are used only where schedstat is missing).
    std::int64_t cpuNanoseconds = 0;
    // Voluntary and involuntary context switches (/proc/PID/task/TID/status): each is a
    // wake-up or a preemption.
    std::int64_t contextSwitches = 0;
    // Write system calls of the main thread (syscw of /proc/PID/task/PID/io); nothing when
    // unreadable. That thread writes only to the terminal, and to its signal wake-up pipe on a
    // signal; the sound's threads, which write to eventfds and to a sound server, are not
    // counted.
    std::optional<std::int64_t> writeCalls;
};

ProcessSample sampleProcess(pid_t pid);

struct Memory {
    double peakMebibytes = 0;     // VmHWM of /proc/PID/status: the largest resident set so far
    double privateMebibytes = 0;  // Private_Clean + Private_Dirty of /proc/PID/smaps_rollup
};

Memory memoryOf(pid_t pid);

// How many threads the process has now.
std::size_t threadCount(pid_t pid);

// What happened between two samples of one process.
struct Activity {
    double seconds = 0;
    double cpuPercent = 0;  // of one core
    double wakeupsPerSecond = 0;
    std::optional<double> writesPerSecond;
};

Activity activityBetween(const ProcessSample& before, const ProcessSample& after);

// A process's activity over a window in which threads may end (a sound device closed in
// silence takes its threads with it, and a sum over the threads left would lose their time):
// each thread counts from its first sighting to its last, one born in the window from nothing.
// look() as often as the window allows; a thread that ends loses only what it did since the
// last look.
class ActivityTally {
public:
    explicit ActivityTally(pid_t pid);
    void look();
    Activity finish();

private:
    struct Figures {
        std::int64_t cpuNanoseconds = 0;
        std::int64_t contextSwitches = 0;
    };
    struct Seen {
        Figures first;
        Figures last;
    };

    std::map<pid_t, Figures> threadsNow() const;

    pid_t pid_;
    ProcessSample start_;
    std::map<pid_t, Seen> threads_;
    std::chrono::steady_clock::time_point lastLook_;
};

}  // namespace tavlik::measure
