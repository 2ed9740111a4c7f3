#include "e2e/pty_harness.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace tavlik::e2e {
namespace {

// The games the tests play are kept in a records folder of this test process's own, never in
// the user's (a test process that cannot make one stops), and the folder goes when the process
// ends.
[[maybe_unused]] const bool kOwnRecordsFolder = [] {
    static std::string folder = (std::filesystem::temp_directory_path() / "tavlik-e2e-XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr) {
        std::perror("tavlik e2e: no records folder of its own");
        std::abort();
    }
    setenv("XDG_STATE_HOME", folder.c_str(), 1);
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    });
    return true;
}();

// Written to the slave side after the program has ended: output passes the pty in order, so
// once the marker is read, everything the program wrote has been read too. libvterm ignores
// an unknown OSC string, so the marker leaves the screen alone.
constexpr std::string_view kEndMarker = "\x1b]7777;tavlik-e2e-end\x07";

[[noreturn]] void execGame(const Launch& launch) {
    for (const int ignored : launch.ignoredAtStart) signal(ignored, SIG_IGN);
    if (launch.term.empty()) {
        unsetenv("TERM");
    } else {
        setenv("TERM", launch.term.c_str(), 1);
    }
    unsetenv("COLUMNS");
    unsetenv("LINES");
    for (const auto& [name, value] : launch.environment) setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(launch.binary.c_str()));
    for (const auto& argument : launch.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(launch.binary.c_str(), argv.data());
    _exit(127);
}

// Plays the user's shell: leads the terminal's session and runs the game in a process group of
// its own in the foreground, as job control does. Only so can the game stop itself on SIGTSTP
// (the kernel ignores a stop for an orphaned process group). Passes on how the game ended.
[[noreturn]] void runShell(int slave, int pidPipe, const Launch& launch) {
    if (login_tty(slave) != 0) _exit(126);
    // Some tests end the game with core-dumping signals, which the shell passes on by dying of
    // them too: no core files left behind.
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    const pid_t game = fork();
    if (game < 0) _exit(126);
    if (game == 0) {
        close(pidPipe);
        setpgid(0, 0);
        signal(SIGTTOU, SIG_IGN);
        tcsetpgrp(STDIN_FILENO, getpid());
        signal(SIGTTOU, SIG_DFL);
        execGame(launch);
    }
    // A hang-up goes to the session leader: stay to pass on how the game ended.
    signal(SIGHUP, SIG_IGN);
    setpgid(game, game);
    if (write(pidPipe, &game, sizeof game) != sizeof game) _exit(126);
    close(pidPipe);
    int status = 0;
    while (waitpid(game, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFSIGNALED(status)) {
        signal(WTERMSIG(status), SIG_DFL);
        kill(getpid(), WTERMSIG(status));
    }
    _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 125);
}

}  // namespace

PtySession::PtySession(const Launch& launch) : terminal_(launch.rows, launch.columns) {
    // Answers to the program's queries (cursor position, device attributes) go back as a real
    // terminal would send them.
    terminal_.onReplies([this](std::string_view bytes) {
        if (master_ >= 0) type(bytes);
    });
    terminal_.write(launch.initialScreen);

    winsize size{};
    size.ws_row = static_cast<unsigned short>(launch.rows);
    size.ws_col = static_cast<unsigned short>(launch.columns);
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) {
        throw std::runtime_error("openpty failed");
    }
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    int pidPipe[2];
    if (pipe2(pidPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    child_ = fork();
    if (child_ < 0) throw std::runtime_error("fork failed");
    if (child_ == 0) {
        close(master_);
        close(pidPipe[0]);
        runShell(slave_, pidPipe[1], launch);
    }
    // Through syscall(): glibc 2.36's <sys/pidfd.h> declares pidfd_open without C linkage.
    childExit_ = static_cast<int>(syscall(SYS_pidfd_open, child_, 0));
    close(pidPipe[1]);
    const ssize_t got = read(pidPipe[0], &game_, sizeof game_);
    close(pidPipe[0]);
    if (got != sizeof game_) throw std::runtime_error("the game did not start");
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

PtySession::~PtySession() {
    if (!exitStatus_) {
        kill(game_, SIGKILL);
        int status = 0;
        waitpid(child_, &status, 0);
    }
    if (master_ >= 0) close(master_);
    close(slave_);
    if (childExit_ >= 0) close(childExit_);
}

void PtySession::type(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(master_, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR || errno == EAGAIN) {
                pollfd master{master_, POLLOUT | POLLIN, 0};
                // Not from inside pump(): libvterm is not re-entrant.
                if (poll(&master, 1, 100) > 0 && (master.revents & POLLIN) != 0 && !pumping_) {
                    pump(0ms);
                }
                continue;
            }
            return;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

void PtySession::sendSignal(int signal) { kill(game_, signal); }

bool PtySession::stopped() const {
    std::ifstream stat("/proc/" + std::to_string(game_) + "/stat");
    std::string line;
    std::getline(stat, line);
    // pid (name) state ...: the name may hold anything, so look after its last ')'.
    const auto close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'T';
}

void PtySession::closeWindow() {
    close(master_);
    master_ = -1;
}

std::optional<long> PtySession::residentKiB() const {
    std::ifstream status("/proc/" + std::to_string(game_) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmRSS:")) return std::stol(line.substr(6));
    }
    return std::nullopt;
}

void PtySession::resize(int rows, int columns) {
    terminal_.resize(rows, columns);
    claimWindowSize(rows, columns);
}

void PtySession::claimWindowSize(int rows, int columns) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    ioctl(master_, TIOCSWINSZ, &size);  // the kernel signals the foreground process group
}

bool PtySession::pump(std::chrono::milliseconds wait, std::string* copy) {
    // Once the shell has been reaped its pidfd stays readable: leave it out then.
    std::array<pollfd, 2> events = {pollfd{master_, POLLIN, 0}, pollfd{childExit_, POLLIN, 0}};
    const nfds_t watched = (exitStatus_ || childExit_ < 0) ? 1 : 2;
    if (poll(events.data(), watched, static_cast<int>(wait.count())) <= 0) return false;
    bool readSome = false;
    std::array<char, 65536> buffer{};
    pumping_ = true;
    for (;;) {
        const ssize_t n = read(master_, buffer.data(), buffer.size());
        if (n <= 0) break;
        readSome = true;
        const auto length = static_cast<std::size_t>(n);
        terminal_.write(std::string_view(buffer.data(), length));
        bytesWritten_ += length;
        if (copy) copy->append(buffer.data(), length);
    }
    pumping_ = false;
    return readSome;
}

void PtySession::reapIfExited() {
    if (exitStatus_) return;
    int status = 0;
    if (waitpid(child_, &status, WNOHANG) == child_) exitStatus_ = status;
}

void PtySession::readRemainingOutput() {
    if (outputComplete_) return;
    const ssize_t written = write(slave_, kEndMarker.data(), kEndMarker.size());
    std::string seen;
    const auto end = std::chrono::steady_clock::now() + kDeadline;
    while (written > 0 && seen.find(kEndMarker) == std::string::npos && std::chrono::steady_clock::now() < end) {
        pump(20ms, &seen);
    }
    if (seen.find(kEndMarker) != std::string::npos) bytesWritten_ -= kEndMarker.size();
    outputComplete_ = true;
}

bool PtySession::waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds deadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    for (;;) {
        if (condition()) return true;
        reapIfExited();
        if (exitStatus_) {
            readRemainingOutput();
            return condition();
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left <= 0ms) return condition();
        pump(std::min(left, std::chrono::milliseconds(20)));
    }
}

std::optional<int> PtySession::waitForExit(std::chrono::milliseconds deadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    for (;;) {
        reapIfExited();
        if (exitStatus_) {
            readRemainingOutput();
            return exitStatus_;
        }
        if (std::chrono::steady_clock::now() >= end) return std::nullopt;
        pump(20ms);
    }
}

// Filled through a file description of its own, so the program's stays blocking; with NUL
// bytes, which the terminal ignores once it reads them.
void PtySession::stopReading() {
    char name[128];
    if (ttyname_r(slave_, name, sizeof name) != 0) return;
    const int filler = open(name, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (filler < 0) return;
    const std::string nothing(4096, '\0');
    while (write(filler, nothing.data(), nothing.size()) > 0) {
    }
    close(filler);
}

void PtySession::suspendOutput() { tcflow(slave_, TCOOFF); }

void PtySession::resumeOutput() { tcflow(slave_, TCOON); }

std::optional<int> PtySession::waitForExitUnread(std::chrono::milliseconds deadline) {
    if (!exitStatus_ && childExit_ >= 0) {
        pollfd shell{childExit_, POLLIN, 0};
        poll(&shell, 1, static_cast<int>(deadline.count()));
    }
    reapIfExited();
    return exitStatus_;
}

termios PtySession::lineSettings() const {
    termios settings{};
    tcgetattr(slave_, &settings);
    return settings;
}

bool saneLineSettings(const termios& settings) {
    return (settings.c_lflag & ECHO) != 0 && (settings.c_lflag & ICANON) != 0;
}

}  // namespace tavlik::e2e
