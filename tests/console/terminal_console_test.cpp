#include "console/terminal/terminal_console.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace tavlik::console {
namespace {

using namespace std::chrono_literals;

// A console on a pseudo-terminal of its own; the test types on the other side.
class PtyConsole : public ::testing::Test {
protected:
    PtyConsole() {
        winsize size{};
        size.ws_row = 25;
        size.ws_col = 80;
        if (::openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) throw std::runtime_error("openpty");
        console_ = std::make_unique<TerminalConsole>(slave_, slave_);
    }

public:
    ~PtyConsole() override {
        console_.reset();
        ::close(master_);
        ::close(slave_);
    }
    PtyConsole(const PtyConsole&) = delete;
    PtyConsole& operator=(const PtyConsole&) = delete;

protected:
    // What the console has written to the terminal since the last look.
    std::string output() {
        std::string bytes;
        pollfd waiting{master_, POLLIN, 0};
        char chunk[4096];
        while (::poll(&waiting, 1, 50) > 0) {
            const ssize_t count = ::read(master_, chunk, sizeof chunk);
            if (count <= 0) break;
            bytes.append(chunk, static_cast<std::size_t>(count));
        }
        return bytes;
    }

    void type(std::string_view bytes) {
        ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }

    // Runs a wait that must come back by itself; one that does not is woken by a keystroke
    // after a generous deadline, and fails the test.
    void expectReturns(const std::function<void()>& wait) {
        auto waiting = std::async(std::launch::async, wait);
        if (waiting.wait_for(10s) != std::future_status::ready) {
            ADD_FAILURE() << "the wait did not return";
            type("!");
        }
        waiting.get();
    }

    int master_ = -1;
    int slave_ = -1;
    std::unique_ptr<TerminalConsole> console_;
};

TEST_F(PtyConsole, WaitForEventReturnsWhenTheExtraFdIsReadable) {
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    ASSERT_EQ(::write(pipeFds[1], "x", 1), 1);
    expectReturns([&] { console_->waitForEvent(pipeFds[0]); });
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
}

TEST_F(PtyConsole, WaitForEventReadsTheInputThatWokeIt) {
    type("a");
    expectReturns([&] { console_->waitForEvent(-1); });
    EXPECT_EQ(console_->pollKey(), "a");
}

// Nothing else will come to wake it: the wait must end by itself when the ESC has waited long
// enough for the rest of a sequence.
TEST_F(PtyConsole, ALoneEscapeSettlesIntoEscapeWithinTheWaits) {
    type("\x1b");
    std::string key;
    int waits = 0;
    while (key.empty() && waits < 3) {
        expectReturns([&] { console_->waitForEvent(-1); });
        ++waits;
        key = console_->pollKey().text();
    }
    EXPECT_EQ(key, "\x1b") << "after " << waits << " waits";
}

// The game may read late (busy, or not scheduled): the rest of an arrow key that is already
// waiting when it reads again is still the arrow, however long after the ESC that is.
TEST_F(PtyConsole, ASequenceReadLateIsStillOneKey) {
    type("\x1b");
    expectReturns([&] { console_->waitForEvent(-1); });  // reads the ESC, and returns
    EXPECT_EQ(console_->pollKey(), "");
    type("[C");
    std::this_thread::sleep_for(100ms);  // the game does not read for longer than the ESC waits
    EXPECT_EQ(console_->pollKey(), std::string("\0M", 2));
}

// A reply far longer than one read, that the game was too busy to read at once: the bytes
// waiting to be read are no pause, so nothing of the reply is read as keys.
TEST_F(PtyConsole, AReplyReadLateIsStillWhole) {
    type("\x1b]10;" + std::string(1000, '6') + "\x07" + "5");
    expectReturns([&] { console_->waitForEvent(-1); });  // reads the first part, and returns
    std::this_thread::sleep_for(200ms);                  // far longer than the ESC waits
    expectReturns([&] { console_->waitForEvent(-1); });  // input is waiting: returns at once
    std::vector<std::string> keys;
    for (int poll = 0; poll < 5; ++poll) {
        if (Key key = console_->pollKey(); !key.none()) keys.push_back(key.text());
    }
    EXPECT_EQ(keys, std::vector<std::string>{"5"});
}

// At the fastest speed the game presents frame after frame and never waits: a resize must be
// seen by the present itself.
TEST_F(PtyConsole, AResizeIsDrawnByThePresentThatFollowsIt) {
    console_->setTextWidth(40);  // the game's screen, on the alternate screen
    console_->printText("@");
    console_->present();
    EXPECT_NE(output(), "");
    console_->present();  // in a later refresh (output() took 50 ms), with nothing changed
    EXPECT_EQ(output(), "");
    winsize size{};
    size.ws_row = 30;
    size.ws_col = 100;
    ASSERT_EQ(::ioctl(master_, TIOCSWINSZ, &size), 0);
    ::raise(SIGWINCH);  // as the kernel does for the terminal's foreground process group
    console_->present();
    EXPECT_NE(output(), "") << "the screen is drawn again for the new size";
}

}  // namespace
}  // namespace tavlik::console
