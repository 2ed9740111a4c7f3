#pragma once
#include <signal.h>

#include <string_view>

struct termios;

namespace tavlik::console {

// Registers a function that runs first whenever a signal or a crash ends the program, before
// the terminal is given back (the sound uses it to fall silent at once). It must be
// async-signal-safe. nullptr removes it.
void setTerminationHook(void (*hook)());

// What the signal handlers need to give the terminal back from anywhere. Every signal whose
// default action ends the program (TERM, HUP, INT, QUIT, PIPE, ALRM, USR1, the real-time
// ones, ... and the crashes SEGV, BUS, ILL, FPE, ABRT, TRAP, SYS) gives it back and ends the
// program with that signal's usual status, core dump included; these handlers run on an
// alternate stack, so a stack overflow gives it back too. TSTP, TTIN and TTOU give it back
// and stop; CONT and WINCH wake the program, which takes the terminal again or re-lays the
// screen. A signal the program inherits as ignored (nohup, a background job without job
// control) stays ignored, except a crash. A normal exit that skips the console's own clean-up
// gives the terminal back too. SIGSTOP cannot be caught: the terminal stays as it is until
// the program continues.
namespace terminal_signals {

// A handler gives the terminal back without ever blocking: output not yet sent is dropped and
// the restore bytes are written without waiting, so a terminal that has stopped reading
// cannot keep a signal from ending the program.
//
// Installs the handlers (on the calling thread's alternate stack: call it from the thread
// that plays). `original` is the terminal mode to put back on `terminalFd`.
void install(int terminalFd, int outputFd, const termios& original);
// The bytes that give the display back, written by a handler (kept up to date by the
// console after each change of what the terminal shows).
void setRestoreBytes(std::string_view bytes);
// Whether the program holds the terminal in its own mode, so a handler must give it back.
void setHolding(bool holding);
// Readable when a signal wants the program's attention.
int wakeFd();
// True once a signal has written the wake pipe, until drainWake(): a look without a system call.
bool wakePending();
// Empties the wake pipe.
void drainWake();
// Ends the program as `signalNumber` would: the termination hook, the terminal given back,
// then the signal's default action (an exit with its status should that not end it).
[[noreturn]] void endAs(int signalNumber);
// True once after a SIGCONT: the program must take the terminal again and redraw.
bool takeContinued();

// While one exists, the signals that end or stop the program from outside wait, so that what
// the terminal shows and the bytes that give it back change together, and a handler never
// finds the terminal half taken or half given back. Crash signals are never held (a fault
// while held could not be handled), nor TTIN and TTOU (they must stop a program in the
// background before it touches the terminal). With `stopOnly`, only TSTP waits: for a write
// that a terminal which stopped reading may hold up, which a signal must still end but a
// stop must not cut in two (the rest would land on the user's screen).
class HeldSignals {
public:
    explicit HeldSignals(bool stopOnly = false);
    ~HeldSignals();
    HeldSignals(const HeldSignals&) = delete;
    HeldSignals& operator=(const HeldSignals&) = delete;

private:
    sigset_t previous_{};
};

}  // namespace terminal_signals
}  // namespace tavlik::console
