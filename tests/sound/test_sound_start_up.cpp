// Opening the sound at the first note: nothing connects before it, a sound server that takes
// the connection and never answers neither delays the requests nor the end of the program,
// and every thread the sound starts leaves signals to the game.
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <string>
#include <system_error>

#include "sound/player_tick.h"
#include "sound_fixtures.h"
#include "task_status.h"

namespace tavlik::sound {
namespace {

using fixtures::eventually;

// A PulseAudio server that accepts the connection and never says a word.
class SilentSoundServer {
public:
    SilentSoundServer() : path_(fixtures::scratchPath("pulse")) {
        std::filesystem::remove(path_);
        listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        path_.string().copy(address.sun_path, sizeof address.sun_path - 1);
        if (::bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener_, 8) != 0) {
            throw std::system_error(errno, std::generic_category(), "the silent server's socket " + path_.string());
        }
        ::setenv("PULSE_SERVER", ("unix:" + path_.string()).c_str(), 1);
    }
    ~SilentSoundServer() {
        hangUp();
        std::filesystem::remove(path_);
    }
    SilentSoundServer(const SilentSoundServer&) = delete;
    SilentSoundServer& operator=(const SilentSoundServer&) = delete;

    // Nobody has asked to connect so far.
    bool noClientYet() {
        pollfd incoming{listener_, POLLIN, 0};
        return ::poll(&incoming, 1, 0) == 0;
    }
    bool clientArrives() {
        pollfd incoming{listener_, POLLIN, 0};
        if (::poll(&incoming, 1, 20000) != 1) return false;
        client_ = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        return client_ >= 0;
    }
    // True while the client is still connected: it has not hung up.
    bool clientWaiting() {
        char bytes[4096];
        for (;;) {
            const ssize_t count = ::recv(client_, bytes, sizeof bytes, MSG_DONTWAIT);
            if (count > 0) continue;
            return count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
        }
    }
    // The client's wait ends with a closed connection.
    void hangUp() {
        for (int* fd : {&client_, &listener_}) {
            if (*fd >= 0) ::close(*fd);
            *fd = -1;
        }
    }

private:
    std::filesystem::path path_;
    int listener_ = -1;
    int client_ = -1;
};

std::pair<dev_t, ino_t> standardErrorIdentity() {
    struct stat status {};
    ::fstat(STDERR_FILENO, &status);
    return {status.st_dev, status.st_ino};
}

TEST(SilentSoundServer, IsNotAskedBeforeTheFirstNote) {
    SilentSoundServer server;
    auto sound = openSystemSound({});
    // What the help screen and the settings of a tune do: no note.
    sound->playMusic("MB T255 L64 MS O2");
    sound->resetSound();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(server.noClientYet());
    sound->playTone(440, 1.0f);
    EXPECT_TRUE(server.clientArrives()) << "the first note asks the server";
}

TEST(SilentSoundServer, NeitherHoldsTheRequestsNorTheEnd) {
    const auto standardError = standardErrorIdentity();
    SilentSoundServer server;
    fixtures::CountingHook waits;
    auto sound = openSystemSound(waits.hook());
    const auto start = std::chrono::steady_clock::now();
    sound->playMusic("MB");
    // 40 tones of 33 ticks: the last waits for room until the first one has sounded.
    for (int i = 0; i < 40; ++i) sound->playTone(300, 1.0f);
    ASSERT_TRUE(server.clientArrives()) << "the server was asked";
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::nanoseconds(nanosOfTick(33)));
    EXPECT_GT(waits.turns, 0);
    sound->playMusic("MF");
    sound->playTone(500, 1.0f);  // foreground: waits for the sound queued before it
    EXPECT_TRUE(server.clientWaiting()) << "all of that while the server never answered";
    sound.reset();
    EXPECT_FALSE(server.clientWaiting()) << "the end dropped the connection, waiting for no answer";
    EXPECT_EQ(standardErrorIdentity(), standardError) << "standard error is ours again";
}

bool isFault(int signal) {
    for (const int fault : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP, SIGSYS}) {
        if (signal == fault) return true;
    }
    return false;
}

// The names of the threads started since `before`.
std::vector<std::string> namesOfNewThreads(const std::set<pid_t>& before) {
    std::vector<std::string> names;
    for (const auto& task : tasks::allTasks()) {
        if (before.count(task.tid) == 0) names.push_back(task.name);
    }
    return names;
}

bool allNamed(const std::set<pid_t>& before, const std::vector<std::string>& wanted) {
    const auto names = namesOfNewThreads(before);
    for (const auto& prefix : wanted) {
        bool found = false;
        for (const auto& name : names) found = found || name.rfind(prefix, 0) == 0;
        if (!found) return false;
    }
    return true;
}

// Every thread started since `before` blocks every signal but the faults. A thread just
// cloned shows every signal blocked until the C library gives it the mask it inherits, so the
// check waits until each thread in `mustInclude` has named itself, which it does after that.
::testing::AssertionResult newThreadsBlockAsyncSignals(const std::set<pid_t>& before,
                                                       const std::vector<std::string>& mustInclude) {
    if (!eventually([&] { return allNamed(before, mustInclude); })) {
        auto failure = ::testing::AssertionFailure() << "new threads are";
        for (const auto& name : namesOfNewThreads(before)) failure << " " << name;
        return failure;
    }
    for (const auto& task : tasks::allTasks()) {
        if (before.count(task.tid) > 0) continue;
        for (int signal = 1; signal <= SIGRTMAX; ++signal) {
            // Neither these nor the C library's own signals can be blocked.
            if (signal == SIGKILL || signal == SIGSTOP || (signal > 31 && signal < SIGRTMIN)) continue;
            const bool blocked = (task.blockedSignals >> (signal - 1) & 1) != 0;
            // libpulse's thread blocks every signal itself, the faults too.
            if (isFault(signal) && blocked && task.name == "tavlik-sound") continue;
            if (blocked == isFault(signal)) {
                return ::testing::AssertionFailure()
                       << "thread " << task.name << ": signal " << signal << (blocked ? " blocked" : " not blocked");
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// The threads there are before the sound opens. A sanitizer's runtime may start a thread of
// its own at the first thread start, so one is started and ended first.
std::set<pid_t> threadsBeforeTheSound() {
    std::thread([] {}).join();
    return tasks::taskIds();
}

sigset_t callerMask() {
    sigset_t mask;
    pthread_sigmask(SIG_SETMASK, nullptr, &mask);
    return mask;
}

bool sameMask(const sigset_t& a, const sigset_t& b) {
    for (int signal = 1; signal <= SIGRTMAX; ++signal) {
        if (sigismember(&a, signal) != sigismember(&b, signal)) return false;
    }
    return true;
}

TEST(SoundThreads, BlockAsyncSignalsWhileTheServerIsAskedAndWhileSdlPlays) {
    {
        SilentSoundServer server;
        const auto before = threadsBeforeTheSound();
        const sigset_t mask = callerMask();
        auto sound = openSystemSound({});
        EXPECT_TRUE(sameMask(callerMask(), mask)) << "the game thread's mask is left as it was";
        fixtures::requestARest(*sound);
        ASSERT_TRUE(server.clientArrives());
        EXPECT_TRUE(newThreadsBlockAsyncSignals(before, {"tavlik-sound"}));
    }
    fixtures::DiskFile disk;
    const auto before = threadsBeforeTheSound();
    auto sound = openSystemSound({});
    fixtures::requestARest(*sound);
    EXPECT_TRUE(newThreadsBlockAsyncSignals(before, {"SDLAudio"}));
}

}  // namespace
}  // namespace tavlik::sound
