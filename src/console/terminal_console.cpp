/*
 * Runs the game's screen and keyboard on the user's terminal. The constructor saves the terminal
 * mode, installs the signal handlers and switches to raw keys; restoreConsole() undoes this once.
 * Output goes from the presenter through FdOutput, and input goes from readInput() into the
 * decoder, from which pollKey() takes keys. Signal handlers only leave a flag and a byte in the
 * wake pipe; serviceSignals(), called on the way into and out of waits, does the real work of
 * taking the terminal again.
 */
#include "console/terminal_console.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <stdexcept>

#include "console/refresh_slots.h"

namespace tavlik::console {

namespace {

constexpr int kInput = STDIN_FILENO;
constexpr int kOutput = STDOUT_FILENO;

TerminalSize terminalSize() {
    winsize size{};
    // A terminal may report zero rows or columns when it does not know its size; that is treated
    // like a failed call and gives the default size.
    if (::ioctl(kOutput, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) {
        return TerminalSize{};
    }
    return TerminalSize{size.ws_row, size.ws_col};
}

timespec toTimespec(std::chrono::nanoseconds duration) {
    // ppoll rejects a negative timeout, so a limit already passed becomes a zero wait. Otherwise
    // 1.5 s splits into 1 s and 500000000 ns.
    if (duration.count() < 0) duration = {};
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(duration);
    return timespec{static_cast<time_t>(seconds.count()), static_cast<long>((duration - seconds).count())};
}

}  // namespace

std::optional<std::string> terminalProblem() {
    const bool input = ::isatty(kInput) != 0;
    const bool output = ::isatty(kOutput) != 0;
    if (input && output) return std::nullopt;
    const char* which = !input && !output ? "standard input and output are" : !input ? "standard input is" : "standard output is";
    return std::string("tavlik needs a terminal, but its ") + which +
           " not one: run it in a terminal window without redirecting input or output.";
}

void TerminalConsole::FdOutput::write(std::string_view bytes) {
    while (!bytes.empty()) {
        // A write may take only part of the bytes, so the loop goes on with the rest.
        const ssize_t written = ::write(kOutput, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;  // the terminal is gone; there is nobody to tell
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

TerminalConsole::TerminalConsole() : Console(80) {
    // The order matters: the mode is saved before anything changes it, and the handlers and their
    // restore bytes are ready before takeTerminal() marks the terminal as held.
    if (::tcgetattr(kInput, &original_) != 0) throw std::runtime_error("standard input is not a terminal");
    terminal_signals::install(kInput, kOutput, original_);
    updateRestoreBytes();
    takeTerminal();
}

TerminalConsole::~TerminalConsole() { restoreConsole(); }

// Raw keys: no signals from the keyboard, no line editing or echo, no flow control, CR as CR.
void TerminalConsole::takeTerminal() {
    const terminal_signals::HeldSignals held;
    termios raw = original_;
    raw.c_lflag &= ~static_cast<tcflag_t>(ISIG | ICANON | ECHO | IEXTEN);
    raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL);
    // A read returns as soon as one byte is there, without waiting for more; with none it blocks,
    // so callers poll first.
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    ::tcsetattr(kInput, TCSADRAIN, &raw);
    // From here on a handler or a normal exit has something to give back.
    terminal_signals::setHolding(true);
    output_.write(kTakeTerminal);
}

void TerminalConsole::serviceSignals() {
    // The restored_ test comes first, so a continue after the clean-up never takes the terminal
    // again.
    if (restored_ || !terminal_signals::takeContinued()) return;
    takeTerminal();
    presenter_.resume();
    // No real slot is meant to match this, so the next present() draws even within the refresh
    // already shown.
    presentedSlot_ = -1;
}

std::string TerminalConsole::pollKey() {
    serviceSignals();
    // At most 16 reads of 256 bytes, 4096 bytes in a call, so a steady stream of input cannot keep
    // the game from getting its key.
    constexpr int kMostReads = 16;
    for (int read = 0; read < kMostReads; ++read) {
        pollfd input{kInput, POLLIN, 0};
        if (::poll(&input, 1, 0) <= 0) break;
        readInput();
    }
    // Done after reading, so bytes that have already arrived reach the decoder before it is told
    // how late it is.
    decoder_.expire(std::chrono::steady_clock::now());
    return decoder_.nextKey();
}

void TerminalConsole::present() {
    serviceSignals();
    const std::int64_t slot = refreshSlot(std::chrono::steady_clock::now());
    // A second call in the same refresh returns here; what changed in between is drawn by a call
    // in a later slot.
    if (slot == presentedSlot_) return;
    presentedSlot_ = slot;
    presentNow();
}

void TerminalConsole::presentNow() {
    // What the terminal shows and the way back change together (the notice for a small
    // window may be the first thing on the alternate screen).
    auto presentOnce = [this] {
        // Released when the lambda returns, so no signal is held back while the loop below waits
        // for a larger window.
        const terminal_signals::HeldSignals held;
        const bool fits = presenter_.present(screen(), terminalSize());
        updateRestoreBytes();
        return fits;
    };
    while (!presentOnce()) awaitInput(std::nullopt);
}

void TerminalConsole::waitForInput(std::chrono::microseconds limit) {
    serviceSignals();
    awaitInput(limit);
}

void TerminalConsole::awaitInput(std::optional<std::chrono::nanoseconds> limit) {
    // The second descriptor is the wake pipe: a signal that lands just before ppoll has already
    // made it readable, so the wait still ends.
    pollfd waiting[2] = {{kInput, POLLIN, 0}, {terminal_signals::wakeFd(), POLLIN, 0}};
    const timespec timeout = toTimespec(limit.value_or(std::chrono::nanoseconds{}));
    // Without a wake pipe only the input is watched; without a limit the null timeout waits for
    // ever.
    const int ready = ::ppoll(waiting, waiting[1].fd < 0 ? 1 : 2, limit ? &timeout : nullptr, nullptr);
    if (ready > 0) {
        // Emptied before serviceSignals() looks at the flag, so a signal arriving after this
        // writes a new byte and ends the next wait.
        if (waiting[1].revents != 0) terminal_signals::drainWake();
        if (waiting[0].revents != 0) readInput();
    }
    serviceSignals();
}

void TerminalConsole::readInput() {
    char bytes[256];
    const ssize_t count = ::read(kInput, bytes, sizeof bytes);
    if (count > 0) {
        decoder_.feed(std::string_view(bytes, static_cast<std::size_t>(count)), std::chrono::steady_clock::now());
    } else if (count == 0 || (errno != EINTR && errno != EAGAIN)) {
        // End of input or a lasting error; an interrupted or empty read just returns to the
        // caller.
        hangUp();
    }
}

// The terminal went away without a SIGHUP reaching us: end as a hang-up would.
void TerminalConsole::hangUp() {
    // Makes serviceSignals() and restoreConsole() leave the terminal alone from now on.
    restored_ = true;
    terminal_signals::endAs(SIGHUP);
}

void TerminalConsole::updateRestoreBytes() {
    // The way back depends on what is on the screen, so this follows each present in presentNow().
    terminal_signals::setRestoreBytes(presenter_.restoreSequence(screen()));
}

void TerminalConsole::restoreConsole() {
    // The destructor calls this too, so a second call must do nothing.
    if (restored_) return;
    restored_ = true;
    const terminal_signals::HeldSignals held;
    // What the normal screen shows stays after the program: bring it fully up to date first.
    if (!presenter_.onAlternateScreen()) presenter_.present(screen(), terminalSize());
    // Cleared before writing, so the exit handler does not send the way back a second time.
    terminal_signals::setHolding(false);
    output_.write(presenter_.restoreSequence(screen()));
    ::tcsetattr(kInput, TCSADRAIN, &original_);
}

}  // namespace tavlik::console
