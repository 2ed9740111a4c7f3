#include "console/terminal/terminal_signals.h"

#include <fcntl.h>
#include <pthread.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "support/system/fault_signals.h"

namespace tavlik::console {

namespace {

// Faults of the program itself, whatever their disposition at start: an ignored or blocked
// fault ends the program anyway, without a handler.
constexpr const auto& kCrashSignals = support::kFaultSignals;
// Every other signal whose default action ends the program (terminate or dump core); the
// real-time ones are added at run time.
constexpr std::initializer_list<int> kEndingSignals = {SIGTERM, SIGHUP,  SIGINT,    SIGQUIT,   SIGPIPE,
                                                       SIGALRM, SIGUSR1, SIGUSR2,   SIGVTALRM, SIGPROF,
                                                       SIGXCPU, SIGXFSZ, SIGSTKFLT, SIGPWR,    SIGIO};
constexpr std::initializer_list<int> kStopSignals = {SIGTSTP, SIGTTIN, SIGTTOU};

// Everything here is read by signal handlers: plain data and lock-free atomics only.
std::atomic<void (*)()> gHook{nullptr};
int gTerminalFd = -1;
int gOutputFd = -1;
termios gOriginal{};
std::atomic<bool> gHolding{false};
std::atomic<bool> gContinued{false};
std::atomic<bool> gWoken{false};  // the wake pipe has been written since it was last emptied
int gWakePipe[2] = {-1, -1};
sigset_t gCaught;  // every signal with a handler here: none interrupts another's handler
sigset_t gHeld;    // what HeldSignals holds back

// Two buffers, so a handler always finds a complete one while the other is being written.
// Each starts with CAN, which cancels an escape sequence the terminal may be in the middle of
// (a signal can arrive during a crash or a stop while the game is writing).
constexpr std::size_t kRestoreCapacity = 1024;
constexpr char kCancel = '\x18';
char gRestoreBytes[2][kRestoreCapacity];
std::size_t gRestoreLength[2] = {0, 0};
std::atomic<int> gRestoreCurrent{0};

// The handlers' own stack: a stack overflow leaves none to run on. Far more than the handlers
// need, even built with sanitizers.
alignas(16) char gHandlerStack[64 * 1024];

static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free &&
              std::atomic<void (*)()>::is_always_lock_free);

void writeAll(int fd, const char* bytes, std::size_t length) {
    while (length > 0) {
        const ssize_t written = ::write(fd, bytes, length);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        bytes += written;
        length -= static_cast<std::size_t>(written);
    }
}

// A terminal that has stopped reading (a frozen window, a stalled link) must not hold the way
// back up: the game's screen is being left, so what it has not sent yet is dropped, which
// makes room, and the bytes that give the display back go out without waiting. When the
// terminal reads again, they are what it gets.
void writeWithoutBlocking(int fd, const char* bytes, std::size_t length) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    writeAll(fd, bytes, length);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags);  // the flag is shared with the shell
}

void giveTerminalBack() {
    if (!gHolding.exchange(false)) return;
    ::tcflush(gOutputFd, TCOFLUSH);
    // Output suspended by another program would drop the way back. (tcflow is one ioctl on the
    // descriptor, async-signal-safe, and keeps no state of its own.)
    ::tcflow(gOutputFd, TCOON);  // NOLINT(concurrency-mt-unsafe)
    const int current = gRestoreCurrent.load();
    writeWithoutBlocking(gOutputFd, gRestoreBytes[current], gRestoreLength[current]);
    ::tcsetattr(gTerminalFd, TCSANOW, &gOriginal);
}

// A background job is stopped by the kernel before it may touch the terminal, which by then
// belongs to another job (or to nobody after a hang-up).
bool inForeground() {
    const pid_t foreground = ::tcgetpgrp(gTerminalFd);
    return foreground < 0 ? errno == ENOTTY : foreground == ::getpgrp();
}

void wake() {
    gWoken.store(true);
    const char byte = 1;
    [[maybe_unused]] const ssize_t ignored = ::write(gWakePipe[1], &byte, 1);
}

// Installed with SA_RESETHAND | SA_NODEFER: raising the signal again takes its default action.
void endBySignal(int signalNumber) {
    if (auto hook = gHook.load()) hook();
    giveTerminalBack();
    ::raise(signalNumber);
}

void stopBySignal(int) {
    const int savedErrno = errno;
    if (inForeground()) giveTerminalBack();
    ::raise(SIGSTOP);
    errno = savedErrno;
}

void continued(int) {
    const int savedErrno = errno;
    gContinued.store(true);
    wake();
    errno = savedErrno;
}

void resized(int) {
    const int savedErrno = errno;
    wake();
    errno = savedErrno;
}

void giveBackAtExit() {
    const terminal_signals::HeldSignals held;
    giveTerminalBack();
}

void handle(int signalNumber, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = flags;
    action.sa_mask = gCaught;
    if (flags & SA_NODEFER) sigdelset(&action.sa_mask, signalNumber);
    ::sigaction(signalNumber, &action, nullptr);
}

bool ignoredAtStart(int signalNumber) {
    struct sigaction current {};
    ::sigaction(signalNumber, nullptr, &current);
    return current.sa_handler == SIG_IGN;
}

template <typename Each>
void forEachEndingSignal(Each each) {
    for (const int signalNumber : kEndingSignals) each(signalNumber);
    for (int signalNumber = SIGRTMIN; signalNumber <= SIGRTMAX; ++signalNumber) each(signalNumber);
}

void installHandlerStack() {
    stack_t stack{};
    stack.ss_sp = gHandlerStack;
    stack.ss_size = sizeof gHandlerStack;
    ::sigaltstack(&stack, nullptr);
}

}  // namespace

void setTerminationHook(void (*hook)()) { gHook.store(hook); }

namespace terminal_signals {

void install(int terminalFd, int outputFd, const termios& original) {
    gTerminalFd = terminalFd;
    gOutputFd = outputFd;
    gOriginal = original;
    if (gWakePipe[0] < 0 && ::pipe2(gWakePipe, O_NONBLOCK | O_CLOEXEC) != 0) {
        gWakePipe[0] = gWakePipe[1] = -1;
    }
    installHandlerStack();

    // The parent's SIG_IGN is kept (nohup, a background job without job control): the signal
    // does not end or stop the program, so the terminal needs no giving back.
    sigemptyset(&gCaught);
    sigemptyset(&gHeld);
    for (const int signalNumber : kCrashSignals) sigaddset(&gCaught, signalNumber);
    forEachEndingSignal([](int signalNumber) {
        if (ignoredAtStart(signalNumber)) return;
        sigaddset(&gCaught, signalNumber);
        sigaddset(&gHeld, signalNumber);
    });
    for (const int signalNumber : kStopSignals) {
        if (!ignoredAtStart(signalNumber)) sigaddset(&gCaught, signalNumber);
    }
    if (sigismember(&gCaught, SIGTSTP)) sigaddset(&gHeld, SIGTSTP);
    sigaddset(&gCaught, SIGCONT);
    sigaddset(&gCaught, SIGWINCH);

    constexpr int kEnding = SA_RESETHAND | SA_NODEFER | SA_ONSTACK;
    for (const int signalNumber : kCrashSignals) handle(signalNumber, endBySignal, kEnding);
    forEachEndingSignal([](int signalNumber) {
        if (sigismember(&gCaught, signalNumber)) handle(signalNumber, endBySignal, kEnding);
    });
    for (const int signalNumber : kStopSignals) {
        if (sigismember(&gCaught, signalNumber)) handle(signalNumber, stopBySignal, SA_RESTART);
    }
    handle(SIGCONT, continued, SA_RESTART);
    handle(SIGWINCH, resized, SA_RESTART);
    static const bool registered = std::atexit(giveBackAtExit) == 0;
    (void)registered;
}

void setRestoreBytes(std::string_view bytes) {
    const int spare = 1 - gRestoreCurrent.load();
    const std::size_t length = bytes.size() < kRestoreCapacity - 1 ? bytes.size() : kRestoreCapacity - 1;
    gRestoreBytes[spare][0] = kCancel;
    std::memcpy(gRestoreBytes[spare] + 1, bytes.data(), length);
    gRestoreLength[spare] = length + 1;
    gRestoreCurrent.store(spare);
}

void setHolding(bool holding) { gHolding.store(holding); }

int wakeFd() { return gWakePipe[0]; }

bool wakePending() { return gWoken.load(); }

void drainWake() {
    gWoken.store(false);  // first: a signal arriving meanwhile is seen at the next look
    char bytes[64];
    while (::read(gWakePipe[0], bytes, sizeof bytes) > 0) {
    }
}

void endAs(int signalNumber) {
    const HeldSignals held;  // a signal arriving now must not end the program halfway
    if (auto hook = gHook.load()) hook();
    giveTerminalBack();
    handle(signalNumber, SIG_DFL, 0);
    sigset_t own;
    sigemptyset(&own);
    sigaddset(&own, signalNumber);
    ::pthread_sigmask(SIG_UNBLOCK, &own, nullptr);
    ::raise(signalNumber);
    std::_Exit(128 + signalNumber);
}

bool takeContinued() { return gContinued.exchange(false); }

HeldSignals::HeldSignals(bool stopOnly) {
    sigset_t stop;
    sigemptyset(&stop);
    if (sigismember(&gHeld, SIGTSTP) == 1) sigaddset(&stop, SIGTSTP);
    ::pthread_sigmask(SIG_BLOCK, stopOnly ? &stop : &gHeld, &previous_);
}

HeldSignals::~HeldSignals() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

}  // namespace terminal_signals
}  // namespace tavlik::console
