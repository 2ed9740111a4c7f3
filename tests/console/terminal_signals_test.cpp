// A stack overflow must still give the terminal back: the handlers run on a stack of their own.
// A terminal that has stopped reading must not keep a signal from ending the program.
#include "console/terminal/terminal_signals.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <string>
#include <thread>

namespace tavlik::console {
namespace {

volatile long gDeepest = LONG_MAX;  // never reached: the recursion only ends by overflowing

long recurse(long depth) {
    volatile char frame[1024];
    frame[0] = static_cast<char>(depth);
    if (depth == gDeepest) return 0;
    return recurse(depth + 1) + frame[0];
}

// The terminal of the child: a pty whose master the test keeps.
struct Pty {
    int master = -1;
    int slave = -1;
    Pty() {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return;
        slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    }
    ~Pty() {
        if (slave >= 0) close(slave);
        if (master >= 0) close(master);
    }
};

std::string ttyPath(int slave) {
    char name[128];
    return ttyname_r(slave, name, sizeof name) == 0 ? std::string(name) : std::string();
}

TEST(TerminalSignals, StackOverflowGivesTheTerminalBack) {
    const Pty pty;
    ASSERT_GE(pty.slave, 0);
    int output[2];
    ASSERT_EQ(pipe(output), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        close(output[0]);
        termios original{};
        tcgetattr(pty.slave, &original);
        terminal_signals::install(pty.slave, output[1], original);
        termios raw = original;
        raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
        tcsetattr(pty.slave, TCSANOW, &raw);
        terminal_signals::setRestoreBytes("given back");
        terminal_signals::setHolding(true);
        _exit(static_cast<int>(recurse(0)));
    }
    close(output[1]);
    std::string written;
    char bytes[256];
    for (ssize_t count; (count = read(output[0], bytes, sizeof bytes)) > 0;) {
        written.append(bytes, static_cast<std::size_t>(count));
    }
    close(output[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);

    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV) << "wait status " << status;
    EXPECT_TRUE(written.ends_with("given back")) << "written: \"" << written << "\"";
    termios after{};
    ASSERT_EQ(tcgetattr(pty.slave, &after), 0);
    EXPECT_NE(after.c_lflag & ICANON, 0u);
    EXPECT_NE(after.c_lflag & ECHO, 0u);
}

// Fills what the terminal has not read yet until a write would block, as a frozen window or
// a stalled link leaves it; through a file description of its own, so the program's stays as
// it is.
void fillUntilFull(int slave) {
    const int filler = open(ttyPath(slave).c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY);
    if (filler < 0) return;
    const std::string nothing(4096, '\0');
    while (write(filler, nothing.data(), nothing.size()) > 0) {
    }
    close(filler);
}

// Whether `child` ends within a deadline far beyond what it needs; it is killed if not.
bool endsInTime(pid_t child, int& status) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        if (waitpid(child, &status, WNOHANG) == child) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    return false;
}

TEST(TerminalSignals, ATerminalThatStoppedReadingCannotHoldTheWayBackUp) {
    const Pty pty;
    ASSERT_GE(pty.slave, 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        termios original{};
        tcgetattr(pty.slave, &original);
        terminal_signals::install(pty.slave, pty.slave, original);
        termios raw = original;
        raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
        tcsetattr(pty.slave, TCSANOW, &raw);
        terminal_signals::setRestoreBytes("given back");
        terminal_signals::setHolding(true);
        fillUntilFull(pty.slave);
        raise(SIGTERM);
        _exit(0);
    }
    int status = 0;
    EXPECT_TRUE(endsInTime(child, status)) << "still running while the terminal did not read";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "wait status " << status;

    // The terminal reads again: what it gets ends with the way back.
    fcntl(pty.master, F_SETFL, fcntl(pty.master, F_GETFL) | O_NONBLOCK);
    std::string written;
    char bytes[4096];
    for (ssize_t count; (count = read(pty.master, bytes, sizeof bytes)) > 0;) {
        written.append(bytes, static_cast<std::size_t>(count));
    }
    EXPECT_TRUE(written.ends_with("given back")) << written.size() << " bytes read";
    termios after{};
    ASSERT_EQ(tcgetattr(pty.slave, &after), 0);
    EXPECT_NE(after.c_lflag & ICANON, 0u);
    EXPECT_NE(after.c_lflag & ECHO, 0u);
}

}  // namespace
}  // namespace tavlik::console
