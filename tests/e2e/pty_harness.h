#pragma once
// Runs the real game binary in a pseudo-terminal and reads its output back through libvterm,
// cell by cell, the way a user's xterm would show it. The end-to-end tests and the measuring
// tool (bench/measure) both drive the game through it.
#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/vterm_screen.h"

namespace tavlik::e2e {

using namespace std::chrono_literals;

// The default wait for anything the program should do soon; generous because CI machines are
// shared and a loaded one can stall a process for seconds.
inline constexpr std::chrono::milliseconds kDeadline = 10s;

// PC colour numbers, as TerminalCell reports them.
inline constexpr int kBlue = 1;
inline constexpr int kRed = 4;
inline constexpr int kGrey = 7;
inline constexpr int kLightGreen = 10;
inline constexpr int kLightCyan = 11;
inline constexpr int kYellow = 14;
inline constexpr int kWhite = 15;

using test_support::CursorPosition;
using test_support::TerminalCell;

struct Launch {
    // Two arguments at least, so that a braced list of arguments alone never reads as a Launch.
    Launch(std::string binaryPath, std::vector<std::string> programArguments)
        : binary(std::move(binaryPath)), arguments(std::move(programArguments)) {}

    std::string binary;
    std::vector<std::string> arguments;
    // Bytes the terminal shows before the program starts, the user's screen that the program
    // finds (and must leave as it found it where it promises to).
    std::string initialScreen;
    int rows = 25;
    int columns = 80;
    std::string term = "xterm-256color";  // the TERM the program is given; empty for none at all
    std::vector<int> ignoredAtStart;      // signals the program inherits as ignored (as under nohup)
    std::vector<std::pair<std::string, std::string>> environment;  // set for the program alone
};

class PtySession {
public:
    explicit PtySession(const Launch& launch);
    // Runs this build's game binary: defined with the end-to-end tests, which know its path.
    explicit PtySession(const std::vector<std::string>& arguments, const std::string& initialScreen = "", int rows = 25,
                        int columns = 80, const std::string& term = "xterm-256color",
                        const std::vector<int>& ignoredAtStart = {});
    // This build's game on the tests' fixed clock (e2e/test_clock.h), for a test whose outcome
    // depends on where the chasers go.
    static Launch onTheTestClock(const std::vector<std::string>& arguments, const std::string& initialScreen = "");
    ~PtySession();
    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;

    // Keyboard: the bytes arrive as if typed. While the program's input is full, its output
    // is read meanwhile, so a long paste never stalls a program that is drawing.
    void type(std::string_view bytes);
    void sendSignal(int signal);
    // The user resizes the window: the terminal reflows and the program gets SIGWINCH.
    void resize(int rows, int columns);
    // The terminal reports a window size that it does not show (a broken or hostile one): the
    // program gets SIGWINCH, the screen read back stays as it is.
    void claimWindowSize(int rows, int columns);
    // The user closes the terminal window: the pty master goes away, and the program's input
    // is at its end. Nothing more can be read from the screen afterwards.
    void closeWindow();

    // Reads the program's output until the condition holds or the deadline passes. Returns
    // whether it holds. Also returns (false) once the program has ended and all of its output is
    // read without the condition holding.
    bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds deadline = kDeadline);
    // The raw wait status, or nothing if the program is still running at the deadline.
    std::optional<int> waitForExit(std::chrono::milliseconds deadline = kDeadline);
    // The terminal stops reading (a frozen window, a stalled link): what the program has not
    // had read yet fills up until its next write blocks. Reading resumes with the next call
    // that reads the screen.
    void stopReading();
    // Another program suspends the terminal's output (tcflow TCOOFF): the program's writes wait,
    // and a write that may not wait writes nothing. Until resumeOutput(), nothing more is read.
    void suspendOutput();
    void resumeOutput();
    // As waitForExit, but reading nothing meanwhile: the terminal stays stalled.
    std::optional<int> waitForExitUnread(std::chrono::milliseconds deadline = kDeadline);
    bool exited() const { return exitStatus_.has_value(); }
    // Whether the game is stopped (job control), not running.
    bool stopped() const;
    // The game's resident memory (VmRSS) in KiB; nothing once it has ended.
    std::optional<long> residentKiB() const;

    // The screen as the terminal shows it now. Rows and columns are 0-based.
    TerminalCell cell(int row, int column) const { return terminal_.cell(row, column); }
    std::string rowText(int row) const { return terminal_.rowText(row); }  // UTF-8, trailing blanks kept
    std::string screenDump() const { return terminal_.dump(); }            // for failure messages
    bool cursorVisible() const { return terminal_.cursorVisible(); }
    bool alternateScreen() const { return terminal_.alternateScreen(); }
    CursorPosition cursor() const { return terminal_.cursor(); }
    int rows() const { return terminal_.rows(); }
    int columns() const { return terminal_.columns(); }

    // The pty's line settings as the program left them (the harness holds the slave side open,
    // so they survive the program's exit).
    termios lineSettings() const;
    std::size_t bytesWritten() const { return bytesWritten_; }
    pid_t gamePid() const { return game_; }

private:
    // Reads what is available within `wait` into the terminal (and into `copy` if given);
    // returns whether anything was read. Returns at once when the shell ends, too.
    bool pump(std::chrono::milliseconds wait, std::string* copy = nullptr);
    void reapIfExited();
    // After the program's end: reads until everything it wrote has been read.
    void readRemainingOutput();

    test_support::VtermScreen terminal_;
    int master_ = -1;
    int slave_ = -1;
    pid_t child_ = -1;  // stands in for the user's shell
    pid_t game_ = -1;
    int childExit_ = -1;  // a pidfd of the shell: readable once it has ended
    std::size_t bytesWritten_ = 0;
    std::optional<int> exitStatus_;
    bool outputComplete_ = false;
    bool pumping_ = false;
};

// True when the line settings are those of a shell prompt again: echo and canonical input.
bool saneLineSettings(const termios& settings);

}  // namespace tavlik::e2e
