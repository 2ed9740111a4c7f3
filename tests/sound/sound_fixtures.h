#pragma once
// What the tests of the real sound outputs share: waiting for a condition, a wait hook that
// counts its turns, and SDL's disk driver writing into a file or a named pipe.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sound/system/system_sound.h"

namespace tavlik::sound::fixtures {

// Polls `condition` until it holds; the limit only keeps a broken build from hanging.
inline bool eventually(const std::function<bool()>& condition,
                       std::chrono::milliseconds limit = std::chrono::seconds(60)) {
    const auto giveUp = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > giveUp) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The device opens at the first note: a short rest, for the tests that want it playing first.
inline void requestARest(SystemSound& sound) { sound.playMusic("MB T255 P64"); }

inline ::testing::AssertionResult playsOnTheDevice(SystemSound& sound) {
    if (eventually([&] { return sound.output() != SystemSound::Output::Opening; }) &&
        sound.output() == SystemSound::Output::Device) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "the device never took the player over";
}

inline ::testing::AssertionResult runsDry(SystemSound& sound) {
    if (eventually([&] { return !sound.playerRunning(); })) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the player never ran dry";
}

// A wait hook that sleeps on the wake descriptor alone, as long as it takes (a generous limit
// stands for "never"): each turn it counts ended because the sound said the wait could end.
struct CountingHook {
    std::atomic<int> turns{0};
    std::atomic<int> timeouts{0};

    WaitHook hook() {
        return [this](int wakeFd) {
            ++turns;
            pollfd wake{wakeFd, POLLIN, 0};
            if (::poll(&wake, 1, 20000) == 0) ++timeouts;
        };
    }
};

inline std::filesystem::path scratchPath(const std::string& name) {
    return std::filesystem::temp_directory_path() / ("tavlik_" + name + "_" + std::to_string(::getpid()) + "_" +
                                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
}

inline std::vector<std::int16_t> asSamples(const std::vector<char>& bytes) {
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

// SDL's disk driver into a file, flat out or a block per block's length (for tests that wait
// through silence). A device opened again starts the file afresh.
class DiskFile {
public:
    enum class Pace { FlatOut, RealTime };

    explicit DiskFile(Pace pace = Pace::FlatOut) : path_(scratchPath("sound")) {
        ::setenv("SDL_AUDIODRIVER", "disk", 1);
        if (pace == Pace::FlatOut) {
            ::setenv("SDL_DISKAUDIODELAY", "0", 1);
        } else {
            ::unsetenv("SDL_DISKAUDIODELAY");
        }
        ::setenv("SDL_DISKAUDIOFILE", path_.c_str(), 1);
    }
    ~DiskFile() { std::filesystem::remove(path_); }
    DiskFile(const DiskFile&) = delete;
    DiskFile& operator=(const DiskFile&) = delete;

    std::vector<std::int16_t> samples() const {
        std::ifstream in(path_, std::ios::binary);
        return asSamples(std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    }

private:
    std::filesystem::path path_;
};

// SDL's disk driver, flat out, into a named pipe: opening the device waits inside SDL until
// the test starts reading (a device that is ready late), and the device stalls inside its
// driver once the test stops reading and the pipe fills.
class PipeDevice {
public:
    PipeDevice() : path_(scratchPath("pipe")) {
        std::filesystem::remove(path_);
        ::mkfifo(path_.c_str(), 0600);
        ::setenv("SDL_AUDIODRIVER", "disk", 1);
        ::setenv("SDL_DISKAUDIODELAY", "0", 1);
        ::setenv("SDL_DISKAUDIOFILE", path_.c_str(), 1);
    }
    ~PipeDevice() {
        stopReading();
        // A device kept open, stuck on the full pipe, then gets a broken pipe instead of
        // blocking the flush of its stream at exit.
        std::signal(SIGPIPE, SIG_IGN);
        if (fd_ >= 0) ::close(fd_);
        std::filesystem::remove(path_);
    }
    PipeDevice(const PipeDevice&) = delete;
    PipeDevice& operator=(const PipeDevice&) = delete;

    // Lets the device's driver open the pipe, and reads what it writes.
    void startReading() {
        fd_ = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        reader_ = std::thread([this] { readUntilClosed(); });
    }
    void stopReading() {
        stop_ = true;
        if (reader_.joinable()) reader_.join();
    }
    // How many bytes have come so far.
    std::size_t bytesRead() const { return count_.load(); }
    // Everything written until the device closed; call once the sound is gone.
    std::vector<std::int16_t> samples() {
        if (reader_.joinable()) reader_.join();
        return asSamples(bytes_);
    }

private:
    void readUntilClosed() {
        char chunk[65536];
        while (!stop_) {
            pollfd in{fd_, POLLIN, 0};
            if (::poll(&in, 1, 50) <= 0) continue;  // no writer yet, or nothing new
            const ssize_t count = ::read(fd_, chunk, sizeof chunk);
            if (count == 0) return;  // the device closed
            if (count > 0) {
                bytes_.insert(bytes_.end(), chunk, chunk + count);
                count_ += static_cast<std::size_t>(count);
            }
        }
    }

    std::filesystem::path path_;
    int fd_ = -1;
    std::atomic<bool> stop_{false};
    std::atomic<std::size_t> count_{0};
    std::thread reader_;
    std::vector<char> bytes_;  // the reader's until it has been joined
};

}  // namespace tavlik::sound::fixtures
