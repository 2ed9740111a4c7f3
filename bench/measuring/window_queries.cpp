/*
 * Attaches strace to the running game for a set time, then counts the window-size ioctls in its
 * log and divides by the seconds. The log object lives in the calling function until the count is
 * done, so the file is there for both the tracer and the reader. No log file, a failed fork or a
 * tracer that ended early gives no figure instead of a zero.
 */
#include "window_queries.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace tavlik::measure {
namespace {

// A temporary file for strace's log, removed with this object.
class TraceLog {
public:
    TraceLog() {
        std::string name = "/tmp/tavlik-measure-XXXXXX";
        const int fd = mkstemp(name.data());
        if (fd >= 0) {
            close(fd);
            path_ = name;
        }
    }
    ~TraceLog() {
        if (!path_.empty()) unlink(path_.c_str());
    }
    TraceLog(const TraceLog&) = delete;
    TraceLog& operator=(const TraceLog&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

pid_t startStrace(pid_t traced, const std::string& log) {
    const std::string pid = std::to_string(traced);
    const pid_t tracer = fork();
    if (tracer == 0) {
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        execlp("strace", "strace", "-f", "-qq", "-e", "trace=ioctl", "-o", log.c_str(), "-p", pid.c_str(),
               static_cast<char*>(nullptr));
        // Reached only when the exec fails; _exit skips the exit handlers and stdio buffers
        // inherited from the parent.
        _exit(127);
    }
    return tracer;
}

int countLinesWith(const std::string& path, const std::string& text) {
    std::ifstream in(path);
    int count = 0;
    for (std::string line; std::getline(in, line);) count += line.find(text) != std::string::npos;
    return count;
}

}  // namespace

std::optional<double> windowQueriesPerSecond(e2e::PtySession& session, std::chrono::milliseconds length) {
    const TraceLog log;
    if (log.path().empty()) return std::nullopt;
    const pid_t tracer = startStrace(session.gamePid(), log.path());
    if (tracer < 0) return std::nullopt;
    session.waitUntil([] { return false; }, length);
    // Still running at the end: it attached. Not installed or not allowed: it is gone by then.
    int status = 0;
    // With WNOHANG, 0 means the child still runs; its pid means it has ended and is already
    // reaped.
    const bool traced = waitpid(tracer, &status, WNOHANG) == 0;
    if (traced) {
        kill(tracer, SIGINT);
        // Reaped before the count, so strace has finished writing its log.
        waitpid(tracer, &status, 0);
    }
    if (!traced) return std::nullopt;
    const double seconds = std::chrono::duration<double>(length).count();
    return countLinesWith(log.path(), "TIOCGWINSZ") / seconds;
}

}  // namespace tavlik::measure
