#pragma once
#include <string_view>

struct termios;

namespace tavlik::console {

// Registers a function that runs first whenever a signal or a crash ends the program, before
// the terminal is given back (the sound uses it to fall silent at once). It must be
// async-signal-safe. nullptr removes it.
void setTerminationHook(void (*hook)());

// What the signal handlers need to give the terminal back from anywhere: a termination
// signal (TERM, HUP, INT, QUIT) or a crash (SEGV, ABRT, BUS, FPE) gives it back and ends the
// program with that signal's usual status; TSTP gives it back and stops; CONT and WINCH wake
// the program, which takes the terminal again or re-lays the screen. A normal exit that
// skips the console's own clean-up gives the terminal back too.
namespace terminal_signals {

// Installs the handlers. `original` is the terminal mode to put back on `terminalFd`.
void install(int terminalFd, int outputFd, const termios& original);
// The bytes that give the display back, written by a handler (kept up to date by the
// console after each change of what the terminal shows).
void setRestoreBytes(std::string_view bytes);
// Whether the program holds the terminal in its own mode, so a handler must give it back.
void setHolding(bool holding);
// Readable when a signal wants the program's attention.
int wakeFd();
// Empties the wake pipe.
void drainWake();
// Ends the program as `signalNumber` would: the termination hook, the terminal given back,
// then the signal's default action (an exit with its status if it is ignored).
[[noreturn]] void endAs(int signalNumber);
// True once after a SIGCONT: the program must take the terminal again and redraw.
bool takeContinued();

}  // namespace terminal_signals
}  // namespace tavlik::console
