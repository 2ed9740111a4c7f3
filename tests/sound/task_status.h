/*
 * Parses /proc status files on demand into plain values. allTasks walks the directory and has
 * readTask parse each entry; taskIds and taskNamed build on allTasks, so each call reads
 * everything afresh and keeps nothing for the next. Threads may start or end during the walk, so a
 * result can be out of date when it returns.
 */
#pragma once
// The threads of this process as the kernel sees them (/proc/self/task): name, blocked
// signals and how often each has gone to sleep.
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace tavlik::sound::tasks {

struct TaskStatus {
    pid_t tid = 0;
    std::string name;
    std::uint64_t blockedSignals = 0;  // bit n - 1 for signal n
    std::uint64_t voluntarySwitches = 0;
    char state = '?';  // R running, S sleeping, ...
};

inline std::optional<TaskStatus> readTask(pid_t tid) {
    std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/status");
    if (!in) return std::nullopt;  // it ended meanwhile
    TaskStatus task;
    task.tid = tid;
    for (std::string line; std::getline(in, line);) {
        const auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        const std::string key = line.substr(0, colon);
        std::istringstream value(line.substr(colon + 1));
        // Reading stops at the first blank, so a thread called "a b" comes back as "a".
        if (key == "Name") value >> task.name;
        if (key == "State") value >> task.state;
        if (key == "SigBlk") value >> std::hex >> task.blockedSignals;
        if (key == "voluntary_ctxt_switches") value >> task.voluntarySwitches;
    }
    return task;
}

inline std::vector<TaskStatus> allTasks() {
    std::vector<TaskStatus> found;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        if (auto task = readTask(static_cast<pid_t>(std::stol(entry.path().filename().string())))) {
            found.push_back(*task);
        }
    }
    return found;
}

inline std::set<pid_t> taskIds() {
    std::set<pid_t> ids;
    for (const auto& task : allTasks()) ids.insert(task.tid);
    return ids;
}

// The first match wins when threads share a name. Linux cuts thread names to 15 characters, so a
// longer `name` finds nothing.
inline std::optional<TaskStatus> taskNamed(const std::string& name) {
    for (const auto& task : allTasks()) {
        if (task.name == name) return task;
    }
    return std::nullopt;
}

}  // namespace tavlik::sound::tasks
