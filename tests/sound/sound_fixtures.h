#pragma once
// What the tests of the real sound outputs share: waiting for a condition, a wait hook that
// counts its turns, and SDL's disk driver writing into a file.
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

// The output opens at the first note: a short rest, for the tests that want it open first.
inline void requestARest(SystemSound& sound) { sound.playMusic("MB T255 P64"); }

// A wait hook that sleeps until its deadline, counting its turns.
struct CountingHook {
    std::atomic<int> turns{0};

    WaitHook hook() {
        return [this](std::chrono::steady_clock::time_point deadline) {
            ++turns;
            std::this_thread::sleep_until(deadline);
        };
    }
};

inline std::filesystem::path scratchPath(const std::string& name) {
    std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : test) c = c == '/' ? '_' : c;  // a parameterised test's name has one
    return std::filesystem::temp_directory_path() / ("tavlik_" + name + "_" + std::to_string(::getpid()) + "_" + test);
}

inline std::vector<std::int16_t> asSamples(const std::vector<char>& bytes) {
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

// SDL's disk driver into a file, a block per block's length, with no pulse server to be
// found, so that SDL's drivers are the ones used.
class DiskFile {
public:
    DiskFile() : path_(scratchPath("sound")) {
        ::setenv("PULSE_SERVER", "unix:/nonexistent/tavlik-no-server", 1);
        ::setenv("SDL_AUDIODRIVER", "disk", 1);
        ::unsetenv("SDL_DISKAUDIODELAY");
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

}  // namespace tavlik::sound::fixtures
