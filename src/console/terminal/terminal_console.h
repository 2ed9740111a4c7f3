#pragma once
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "console/console.h"
#include "console/keyboard_input.h"
#include "console/presenter.h"
#include "console/terminal/terminal_signals.h"

namespace tavlik::console {

// Why the game cannot run here, in one line, when standard input or output is not a
// terminal; nothing when both are.
std::optional<std::string> terminalProblem();

// The Console on the user's terminal (standard input and output unless told otherwise): raw
// keyboard, our own escape sequences, the signal handling that always gives the terminal
// back. One at a time.
//
// Input is read whenever it arrives during a wait and stamped with that time, so a lone
// Escape is told from the start of a sequence however long the game is busy. A resize, a
// continue after a stop and the notice of a too-small window are drawn at once, whatever the
// game waits for; the window size is asked for only at start and after such a signal.
class TerminalConsole final : public Console {
public:
    // Takes the terminal; check terminalProblem() first.
    explicit TerminalConsole(int inputFd = STDIN_FILENO, int outputFd = STDOUT_FILENO);
    ~TerminalConsole() override;

    // While the window is too small it shows a notice and holds the game until the window is
    // large enough; Escape or Ctrl+C then end the run (status 0 or 130: runEnd()). Other keys
    // typed meanwhile wait for the game.
    void present() override;
    void waitForInput(TimePoint deadline) override;
    // For a request waiting on the sound queue: returns when `extraFd` (if >= 0) is readable
    // or anything else happened (input, a signal, a lone ESC settling into Escape), and
    // meanwhile shows a changed screen when its refresh comes. No other wake-ups.
    void waitForEvent(int extraFd);
    // Puts the user's terminal back as it was found. Safe to call more than once. Only a
    // terminal has a mode and a screen of the user's to give back, so this is its own, called by
    // the platform that owns it (the page and the simulation have nothing to restore).
    void restoreConsole();

protected:
    std::string readKey() override;

private:
    // Keeps what is written until send(): it is made while signals are held (so that the
    // screen and the way back change together) and sent once they are not, so a terminal
    // that stops reading never keeps a signal from ending the program.
    class FdOutput final : public TerminalOutput {
    public:
        explicit FdOutput(int fd) : fd_(fd) {}
        void write(std::string_view bytes) override { waiting_ += bytes; }
        void send();
        int fd() const { return fd_; }

    private:
        int fd_;
        std::string waiting_;
    };

    void takeTerminal();
    void resumeIfContinued();
    void serviceSignals();
    bool needsPresent() const;
    void presentIfDue(TimePoint now);
    void presentNow();
    bool drawNow();
    void keepHeldKeys();
    void watchTypedKeys();
    void waitOnce(TimePoint deadline, int extraFd);
    TimePoint wakeTime(TimePoint now, TimePoint deadline) const;
    void readWaitingInput();
    void readInput(TimePoint now);
    void settleAfterPause(TimePoint now);
    [[noreturn]] void hangUp();
    void updateRestoreBytes();

    int input_;
    termios original_{};
    FdOutput output_;
    Presenter presenter_{output_};
    KeyboardInput keyboard_;
    std::deque<std::string> keptKeys_;   // typed while the game was held
    std::optional<TimePoint> settleAt_;  // when what waits for a pause settles, if the input stays silent
    TerminalSize size_{};
    bool sizeStale_ = true;
    bool redraw_ = true;  // the terminal needs bringing up to date whatever the model says
    std::uint64_t presentedChanges_ = 0;
    std::int64_t presentedSlot_ = -1;
    bool restored_ = false;
};

}  // namespace tavlik::console
