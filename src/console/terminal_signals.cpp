/*
 * Gives the terminal back when a signal, a stop or a normal exit takes the program away from it.
 * The console stores the original mode and the current restore bytes here ahead of time, so a
 * handler only has to write them out. The holding flag decides whether there is anything to give
 * back, and whoever clears it does the work. Continue and resize handlers merely wake the waiting
 * program through a pipe.
 */
#include "console/terminal_signals.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace tavlik::console {

namespace {

// Everything here is read by signal handlers: plain data and lock-free atomics only.
std::atomic<void (*)()> gHook{nullptr};
int gTerminalFd = -1;
int gOutputFd = -1;
termios gOriginal{};
std::atomic<bool> gHolding{false};
std::atomic<bool> gContinued{false};
int gWakePipe[2] = {-1, -1};

// Two buffers, so a handler always finds a complete one while the other is being written.
constexpr std::size_t kRestoreCapacity = 1024;
char gRestoreBytes[2][kRestoreCapacity];
std::size_t gRestoreLength[2] = {0, 0};
std::atomic<int> gRestoreCurrent{0};

// An atomic that used a lock could deadlock when a handler interrupts the code holding it.
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

void writeAll(int fd, const char* bytes, std::size_t length) {
    while (length > 0) {
        const ssize_t written = ::write(fd, bytes, length);
        if (written < 0 && errno == EINTR) continue;
        // Other errors end the attempt: there is no other way to reach the terminal from a
        // handler.
        if (written <= 0) return;
        bytes += written;
        length -= static_cast<std::size_t>(written);
    }
}

void giveTerminalBack() {
    // Testing and clearing in one step means the bytes go out once, even if a handler interrupts
    // another path here.
    if (!gHolding.exchange(false)) return;
    const int current = gRestoreCurrent.load();
    writeAll(gOutputFd, gRestoreBytes[current], gRestoreLength[current]);
    ::tcsetattr(gTerminalFd, TCSANOW, &gOriginal);
}

void wake() {
    const char byte = 1;
    // The pipe does not block: when it is full the write fails, which is harmless because the
    // reader will wake anyway.
    [[maybe_unused]] const ssize_t ignored = ::write(gWakePipe[1], &byte, 1);
}

// Installed with SA_RESETHAND | SA_NODEFER: raising the signal again takes its default action.
void endBySignal(int signalNumber) {
    if (auto hook = gHook.load()) hook();
    giveTerminalBack();
    ::raise(signalNumber);
}

void stopBySignal(int) {
    // The interrupted code may be about to read errno, so the handler must leave it as it was.
    const int savedErrno = errno;
    // After a continue, execution resumes below the raise; the terminal is not taken again here
    // but by the console, once it sees the continued flag.
    giveTerminalBack();
    ::raise(SIGSTOP);
    errno = savedErrno;
}

void continued(int) {
    const int savedErrno = errno;
    // Set before waking, so a program woken by the pipe finds the flag.
    gContinued.store(true);
    wake();
    errno = savedErrno;
}

void resized(int) {
    const int savedErrno = errno;
    wake();
    errno = savedErrno;
}

void giveBackAtExit() { giveTerminalBack(); }

void handle(int signalNumber, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigemptyset(&action.sa_mask);
    ::sigaction(signalNumber, &action, nullptr);
}

bool ignoredAtStart(int signalNumber) {
    struct sigaction current {};
    ::sigaction(signalNumber, nullptr, &current);
    return current.sa_handler == SIG_IGN;
}

}  // namespace

void setTerminationHook(void (*hook)()) { gHook.store(hook); }

namespace terminal_signals {

void install(int terminalFd, int outputFd, const termios& original) {
    gTerminalFd = terminalFd;
    gOutputFd = outputFd;
    gOriginal = original;
    // Made only once, even if install() runs again. On failure both ends are -1, and the console
    // then waits on input alone.
    if (gWakePipe[0] < 0 && ::pipe2(gWakePipe, O_NONBLOCK | O_CLOEXEC) != 0) {
        gWakePipe[0] = gWakePipe[1] = -1;
    }
    constexpr int kEnding = SA_RESETHAND | SA_NODEFER;
    for (const int signalNumber : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
        // Under nohup and in background jobs some of these are ignored on purpose.
        if (!ignoredAtStart(signalNumber)) handle(signalNumber, endBySignal, kEnding);
    }
    for (const int signalNumber : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE}) handle(signalNumber, endBySignal, kEnding);
    handle(SIGTSTP, stopBySignal, SA_RESTART);
    handle(SIGCONT, continued, SA_RESTART);
    handle(SIGWINCH, resized, SA_RESTART);
    // The static keeps a repeated install() from registering the exit handler twice.
    static const bool registered = std::atexit(giveBackAtExit) == 0;
    (void)registered;
}

void setRestoreBytes(std::string_view bytes) {
    // With buffer 0 current, the new bytes go into buffer 1 and the index changes last; a handler
    // interrupting the copy still uses buffer 0 whole.
    const int spare = 1 - gRestoreCurrent.load();
    const std::size_t length = bytes.size() < kRestoreCapacity ? bytes.size() : kRestoreCapacity;
    std::memcpy(gRestoreBytes[spare], bytes.data(), length);
    gRestoreLength[spare] = length;
    gRestoreCurrent.store(spare);
}

void setHolding(bool holding) { gHolding.store(holding); }

int wakeFd() { return gWakePipe[0]; }

void drainWake() {
    char bytes[64];
    // Ends when the non-blocking read finds the pipe empty and returns -1.
    while (::read(gWakePipe[0], bytes, sizeof bytes) > 0) {
    }
}

void endAs(int signalNumber) {
    if (auto hook = gHook.load()) hook();
    giveTerminalBack();
    // Without this, raising would run endBySignal again, or do nothing for a signal inherited as
    // ignored.
    handle(signalNumber, SIG_DFL, 0);
    ::raise(signalNumber);
    // Reached only if the raise did not end the program; SIGHUP, number 1, then gives status 129.
    std::_Exit(128 + signalNumber);
}

// Reads and clears in one step, so a continue arriving at the same moment is not lost.
bool takeContinued() { return gContinued.exchange(false); }

}  // namespace terminal_signals
}  // namespace tavlik::console
