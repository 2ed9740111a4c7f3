// A stack overflow must still give the terminal back: the handlers run on a stack of their own.
#include "console/terminal/terminal_signals.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <climits>
#include <string>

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

}  // namespace
}  // namespace tavlik::console
