#pragma once
#include <termios.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "console/console.h"
#include "console/key_decoder.h"
#include "console/presenter.h"
#include "console/terminal_signals.h"

namespace tavlik::console {

// Why the game cannot run here, in one line, when standard input or output is not a
// terminal; nothing when both are.
std::optional<std::string> terminalProblem();

// The Console on the user's terminal (standard input and output): raw keyboard, our own
// escape sequences, the signal handling that always gives the terminal back. One at a time.
class TerminalConsole final : public Console {
public:
    // Takes the terminal; check terminalProblem() first.
    TerminalConsole();
    ~TerminalConsole() override;

    std::string pollKey() override;
    // Skipped when the screen was already brought up to date in this display refresh. While
    // the window is too small it shows a notice and waits for a larger window.
    void present() override;
    // Wakes early only for new input (or a signal), never for keys already waiting.
    void waitForInput(std::chrono::microseconds limit) override;
    void restoreConsole() override;

private:
    class FdOutput final : public TerminalOutput {
    public:
        void write(std::string_view bytes) override;
    };

    void takeTerminal();
    void serviceSignals();
    void presentNow();
    // Waits for input or a signal, up to `limit` (for ever without one), and reads the input.
    void awaitInput(std::optional<std::chrono::nanoseconds> limit);
    void readInput();
    [[noreturn]] void hangUp();
    void updateRestoreBytes();

    termios original_{};
    FdOutput output_;
    Presenter presenter_{output_};
    KeyDecoder decoder_;
    std::int64_t presentedSlot_ = -1;
    bool restored_ = false;
};

}  // namespace tavlik::console
