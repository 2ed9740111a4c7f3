// A signal during play ends the program with the user's terminal put back as it was; a stop
// gives the terminal back until the game continues; signals ignored at start stay ignored.
#include <gtest/gtest.h>
#include <signal.h>

#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/first_maze.h"
#include "e2e/game_screen.h"
#include "e2e/pty_harness.h"
#include "e2e/session_checks.h"

namespace tavlik::e2e {
namespace {

struct SignalCase {
    std::string name;
    int signal;
};

void PrintTo(const SignalCase& tested, std::ostream* out) { *out << tested.name; }

class SignalDuringPlay : public ::testing::TestWithParam<SignalCase> {};

TEST_P(SignalDuringPlay, RestoresTheTerminal) {
    const int signal = GetParam().signal;
    PtySession session({}, kUserScreen);
    const GameScreen game(session);
    // In the frame loop: the player is drawn at the end of the first frame.
    ASSERT_TRUE(session.waitUntil([&] {
        return session.alternateScreen() && game.boardCell(1, 1).glyph == kWallGlyph && playerAt(game, 7, 7);
    })) << session.screenDump();

    session.sendSignal(signal);
    EXPECT_TRUE(endedBySignal(session.waitForExit(), signal));
    EXPECT_TRUE(terminalRestored(session));
    EXPECT_TRUE(showsUserScreen(session));
}

// Every signal whose default action ends the program, those that dump core too.
INSTANTIATE_TEST_SUITE_P(
    Signals, SignalDuringPlay,
    ::testing::Values(SignalCase{"Terminate", SIGTERM}, SignalCase{"HangUp", SIGHUP}, SignalCase{"Interrupt", SIGINT},
                      SignalCase{"Quit", SIGQUIT}, SignalCase{"BrokenPipe", SIGPIPE}, SignalCase{"User1", SIGUSR1},
                      SignalCase{"User2", SIGUSR2}, SignalCase{"Alarm", SIGALRM}, SignalCase{"VirtualAlarm", SIGVTALRM},
                      SignalCase{"Profiling", SIGPROF}, SignalCase{"CpuLimit", SIGXCPU},
                      SignalCase{"FileSizeLimit", SIGXFSZ}, SignalCase{"StackFault", SIGSTKFLT},
                      SignalCase{"PowerFailure", SIGPWR}, SignalCase{"Io", SIGIO},
                      SignalCase{"RealTimeFirst", SIGRTMIN}, SignalCase{"RealTimeLast", SIGRTMAX},
                      SignalCase{"IllegalInstruction", SIGILL}, SignalCase{"Trap", SIGTRAP},
                      SignalCase{"BadSystemCall", SIGSYS}, SignalCase{"Abort", SIGABRT}, SignalCase{"BusError", SIGBUS},
                      SignalCase{"FloatingPoint", SIGFPE}, SignalCase{"Segfault", SIGSEGV}),
    [](const auto& tested) { return tested.param.name; });

// A terminal that stops reading (a frozen window, a stalled ssh session), or whose output
// another program has suspended (tcflow TCOOFF), blocks the game's writes. A signal still ends
// the game, without the terminal reading anything; when it reads again, the way back is what
// it gets.
struct HeldUpCase {
    std::string name;
    int signal;
    bool suspended;  // output suspended, rather than the terminal no longer reading
};

void PrintTo(const HeldUpCase& tested, std::ostream* out) { *out << tested.name; }

class SignalWhileStalled : public ::testing::TestWithParam<HeldUpCase> {};

TEST_P(SignalWhileStalled, EndsTheGameWithoutTheTerminalReading) {
    const int signal = GetParam().signal;
    PtySession session({"/D50"}, kUserScreen);
    const GameScreen game(session);
    ASSERT_TRUE(session.waitUntil([&] { return session.alternateScreen() && playerAt(game, 7, 7); }))
        << session.screenDump();

    if (GetParam().suspended) {
        session.suspendOutput();
    } else {
        session.stopReading();
    }
    std::this_thread::sleep_for(500ms);  // five frames: the game is held up in a write
    session.sendSignal(signal);
    const auto status = session.waitForExitUnread();
    if (GetParam().suspended) session.resumeOutput();
    EXPECT_TRUE(endedBySignal(status, signal));
    session.waitForExit();
    EXPECT_TRUE(terminalRestored(session));
    EXPECT_TRUE(showsUserScreen(session));
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalWhileStalled,
                         ::testing::Values(HeldUpCase{"Terminate", SIGTERM, false}, HeldUpCase{"HangUp", SIGHUP, false},
                                           HeldUpCase{"TerminateWithOutputSuspended", SIGTERM, true},
                                           HeldUpCase{"HangUpWithOutputSuspended", SIGHUP, true}),
                         [](const auto& tested) { return tested.param.name; });

class StopDuringPlay : public ::testing::TestWithParam<SignalCase> {};

TEST_P(StopDuringPlay, GivesTheTerminalBackUntilContinued) {
    PtySession session({"/D50"}, kUserScreen);
    const GameScreen game(session);
    auto gameShown = [&] {
        return session.alternateScreen() && !session.cursorVisible() && !saneLineSettings(session.lineSettings()) &&
               hudShown(game, "   3", "   3") && mazeShownAtStart(game);
    };
    ASSERT_TRUE(session.waitUntil(gameShown)) << session.screenDump();

    session.sendSignal(GetParam().signal);
    EXPECT_TRUE(session.waitUntil([&] { return session.stopped() && terminalRestored(session); }))
        << "stopped: " << session.stopped() << ", " << terminalRestored(session).message();
    EXPECT_TRUE(showsUserScreen(session));

    session.sendSignal(SIGCONT);
    EXPECT_TRUE(session.waitUntil(gameShown)) << "not redrawn in raw mode after continuing\n" << session.screenDump();

    session.type("\x1b");
    EXPECT_TRUE(exitedWith(session.waitForExit(), 0));
    EXPECT_TRUE(terminalRestored(session));
}

// Ctrl+Z does not reach the game as a signal in raw mode, so these come from kill.
INSTANTIATE_TEST_SUITE_P(Stops, StopDuringPlay,
                         ::testing::Values(SignalCase{"TerminalStop", SIGTSTP}, SignalCase{"BackgroundRead", SIGTTIN},
                                           SignalCase{"BackgroundWrite", SIGTTOU}),
                         [](const auto& tested) { return tested.param.name; });

// Under nohup, or started in the background by a shell without job control, the parent has
// set these to be ignored; the game leaves them so and plays on.
TEST(SignalsIgnoredAtStart, StayIgnored) {
    const std::vector<int> ignored = {SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGUSR1, SIGTERM, SIGTSTP};
    Launch launch = PtySession::onTheTestClock({"/D50"}, kUserScreen);
    launch.ignoredAtStart = ignored;
    PtySession session(launch);
    const GameScreen game(session);
    ASSERT_TRUE(session.waitUntil([&] { return session.alternateScreen() && playerAt(game, 7, 7); }))
        << session.screenDump();

    for (const int signal : ignored) session.sendSignal(signal);
    session.type("4");  // left: the signals are delivered before the game reads the key
    EXPECT_TRUE(session.waitUntil([&] { return playerAt(game, 7, 5); })) << "the game did not play on\n"
                                                                         << session.screenDump();

    session.type("\x1b");
    EXPECT_TRUE(exitedWith(session.waitForExit(), 0));
    EXPECT_TRUE(terminalRestored(session));
}

}  // namespace
}  // namespace tavlik::e2e
