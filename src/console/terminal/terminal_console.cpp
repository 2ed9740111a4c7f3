#include "console/terminal/terminal_console.h"

#include <poll.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <stdexcept>

#include "console/keyboard_buffer.h"
#include "console/refresh_slots.h"

namespace tavlik::console {

namespace {

using SteadyClock = std::chrono::steady_clock;

TerminalSize terminalSize(int fd) {
    winsize size{};
    if (::ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) {
        return TerminalSize{};
    }
    return TerminalSize{size.ws_row, size.ws_col};
}

timespec toTimespec(std::chrono::nanoseconds duration) {
    if (duration.count() < 0) duration = {};
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(duration);
    return timespec{static_cast<time_t>(seconds.count()), static_cast<long>((duration - seconds).count())};
}

bool readable(int fd) {
    pollfd waiting{fd, POLLIN, 0};
    return ::poll(&waiting, 1, 0) > 0;
}

}  // namespace

std::optional<std::string> terminalProblem() {
    const bool input = ::isatty(STDIN_FILENO) != 0;
    const bool output = ::isatty(STDOUT_FILENO) != 0;
    if (input && output) return std::nullopt;
    const char* which = !input && !output ? "standard input and output are"
                        : !input          ? "standard input is"
                                          : "standard output is";
    return std::string("tavlik needs a terminal, but its ") + which +
           " not one: run it in a terminal window without redirecting input or output.";
}

void TerminalConsole::FdOutput::send() {
    if (waiting_.empty()) return;
    const terminal_signals::HeldSignals stop(true);
    std::string_view bytes = waiting_;
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) break;  // the terminal is gone; there is nobody to tell
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    waiting_.clear();
}

TerminalConsole::TerminalConsole(int inputFd, int outputFd) : Console(80), input_(inputFd), output_(outputFd) {
    if (::tcgetattr(input_, &original_) != 0) throw std::runtime_error("standard input is not a terminal");
    terminal_signals::install(input_, outputFd, original_);
    updateRestoreBytes();
    takeTerminal();
}

TerminalConsole::~TerminalConsole() { restoreConsole(); }

// Raw keys: no signals from the keyboard, no line editing or echo, no flow control, CR as CR.
// Modes change at once (TCSANOW): waiting for the output to drain would wait for ever on a
// terminal that has stopped reading, with the signals held.
void TerminalConsole::takeTerminal() {
    {
        const terminal_signals::HeldSignals held;
        termios raw = original_;
        raw.c_lflag &= ~static_cast<tcflag_t>(ISIG | ICANON | ECHO | IEXTEN);
        raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL);
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        ::tcsetattr(input_, TCSANOW, &raw);
        terminal_signals::setHolding(true);
        output_.write(kTakeTerminal);
    }
    output_.send();
}

void TerminalConsole::resumeIfContinued() {
    if (restored_ || !terminal_signals::takeContinued()) return;
    takeTerminal();
    presenter_.resume();
    sizeStale_ = true;  // the window may have changed while we were stopped
    redraw_ = true;
    presentedSlot_ = -1;
}

// The wake pipe tells of a resize or a continue: ask the window size again and redraw.
void TerminalConsole::serviceSignals() {
    terminal_signals::drainWake();
    sizeStale_ = true;
    redraw_ = true;
    resumeIfContinued();
}

std::string TerminalConsole::readKey() {
    resumeIfContinued();
    readWaitingInput();
    settleAfterPause(SteadyClock::now());
    if (!keptKeys_.empty()) {
        std::string key = std::move(keptKeys_.front());
        keptKeys_.pop_front();
        return key;
    }
    return keyboard_.nextKey();
}

void TerminalConsole::present() {
    resumeIfContinued();
    if (terminal_signals::wakePending()) serviceSignals();
    presentIfDue(SteadyClock::now());
}

bool TerminalConsole::needsPresent() const { return redraw_ || screen().changes() != presentedChanges_; }

void TerminalConsole::presentIfDue(TimePoint now) {
    if (restored_ || !needsPresent()) return;
    const std::int64_t slot = refreshSlot(now);
    if (slot == presentedSlot_) return;
    presentedSlot_ = slot;
    presentNow();
}

bool TerminalConsole::drawNow() {
    if (sizeStale_) {
        sizeStale_ = false;
        size_ = terminalSize(output_.fd());
    }
    redraw_ = false;
    presentedChanges_ = screen().changes();
    // What the terminal is to show and the way back change together (the notice for a small
    // window may be the first thing on the alternate screen); a signal while the bytes are
    // sent gives back the new state.
    bool fits = false;
    {
        const terminal_signals::HeldSignals held;
        fits = presenter_.present(screen(), size_);
        updateRestoreBytes();
    }
    output_.send();
    return fits;
}

// A window too small for the screen holds the game: nothing goes on until it is large enough,
// except that the user can end the program.
void TerminalConsole::presentNow() {
    while (!drawNow() && !runEnd()) {
        do {
            waitOnce(TimePoint::max(), -1);
            keepHeldKeys();
        } while (!redraw_ && !runEnd());
    }
}

// Nothing is being played while the game is held, so Escape and Ctrl+C can end the program
// at once; other keys wait for the game.
void TerminalConsole::keepHeldKeys() {
    while (keyboard_.hasKey()) {
        std::string key = keyboard_.nextKey();
        if (key == "\x1b") endRun(0);
        if (key == "\x03") endRun(kInterruptStatus);
        // As many as the keyboard buffer holds.
        if (!runEnd() && keptKeys_.size() < KeyboardBuffer::kCapacity) keptKeys_.push_back(std::move(key));
    }
}

// A replay's viewer is heard at once, in the middle of the longest pause.
void TerminalConsole::watchTypedKeys() {
    while (keysFromSource() && keyboard_.hasKey()) watchTypedKey(Key::fromText(keyboard_.nextKey()));
}

void TerminalConsole::waitForInput(TimePoint deadline) {
    presentIfDue(SteadyClock::now());
    waitOnce(deadline, -1);
    presentIfDue(SteadyClock::now());
}

void TerminalConsole::waitForEvent(int extraFd) {
    presentIfDue(SteadyClock::now());
    waitOnce(TimePoint::max(), extraFd);
    presentIfDue(SteadyClock::now());
}

// Sleeps until input, a signal or `extraFd`, or until the earliest of the deadline, a lone
// ESC settling and the refresh that must show a changed screen; then handles what came.
void TerminalConsole::waitOnce(TimePoint deadline, int extraFd) {
    const auto now = SteadyClock::now();
    const TimePoint wake = wakeTime(now, deadline);
    pollfd waiting[3] = {{input_, POLLIN, 0}, {terminal_signals::wakeFd(), POLLIN, 0}, {extraFd, POLLIN, 0}};
    const timespec timeout = toTimespec(wake - now);
    const int ready = ::ppoll(waiting, 3, wake == TimePoint::max() ? nullptr : &timeout, nullptr);
    const auto after = SteadyClock::now();
    if (ready > 0) {
        if (waiting[1].revents != 0) serviceSignals();
        if (waiting[0].revents != 0) readInput(after);
    }
    resumeIfContinued();
    settleAfterPause(after);
    watchTypedKeys();
}

Console::TimePoint TerminalConsole::wakeTime(TimePoint now, TimePoint deadline) const {
    TimePoint wake = deadline;
    if (settleAt_) wake = std::min(wake, *settleAt_);
    if (needsPresent() && !restored_) wake = std::min(wake, nextRefreshSlot(now));
    return wake;
}

void TerminalConsole::readWaitingInput() {
    constexpr int kMostReads = 16;
    for (int read = 0; read < kMostReads && readable(input_); ++read) readInput(SteadyClock::now());
}

void TerminalConsole::readInput(TimePoint now) {
    char bytes[256];
    const ssize_t count = ::read(input_, bytes, sizeof bytes);
    if (count > 0) {
        const std::string_view read(bytes, static_cast<std::size_t>(count));
        // Bytes found after the wait for the rest of a sequence has run out may have come in
        // time and been read late (the game was not scheduled at once). Only a wait that saw
        // the input stay silent settles a lone ESC, so these count as having come in time.
        const TimePoint arrival = settleAt_ ? std::min(now, *settleAt_ - std::chrono::nanoseconds{1}) : now;
        keyboard_.feed(read, arrival);
        // The decoder counts its wait from the last byte, whatever it was.
        settleAt_.reset();
        if (keyboard_.waitsForPause()) settleAt_ = arrival + KeyboardInput::kEscapeWait;
    } else if (count == 0 || (errno != EINTR && errno != EAGAIN)) {
        hangUp();
    }
}

// Bytes waiting to be read are no pause, however late they are read: a reply the game was too
// busy to read at once is still whole.
void TerminalConsole::settleAfterPause(TimePoint now) {
    if (!settleAt_ || now < *settleAt_ || readable(input_)) return;
    settleAt_.reset();
    keyboard_.expire(now);
}

// The terminal went away without a SIGHUP reaching us: end as a hang-up would.
void TerminalConsole::hangUp() {
    restored_ = true;
    terminal_signals::endAs(SIGHUP);
}

void TerminalConsole::updateRestoreBytes() { terminal_signals::setRestoreBytes(presenter_.restoreSequence(screen())); }

// The bytes go out while a signal can still end the program and give the terminal back
// (a terminal that has stopped reading holds the write up); only then are the modes restored.
void TerminalConsole::restoreConsole() {
    if (restored_) return;
    restored_ = true;
    {
        const terminal_signals::HeldSignals held;
        // What the normal screen shows stays after the program: bring it fully up to date first.
        if (!presenter_.onAlternateScreen()) presenter_.present(screen(), terminalSize(output_.fd()));
        const std::string restore = presenter_.restoreSequence(screen());
        terminal_signals::setRestoreBytes(restore);
        output_.write(restore);
    }
    // Output suspended by another program (tcflow) would hold the way back up for ever. (tcflow
    // is one ioctl on the descriptor and keeps no state of its own.)
    ::tcflow(output_.fd(), TCOON);  // NOLINT(concurrency-mt-unsafe)
    output_.send();
    const terminal_signals::HeldSignals held;
    terminal_signals::setHolding(false);
    ::tcsetattr(input_, TCSANOW, &original_);
}

}  // namespace tavlik::console
