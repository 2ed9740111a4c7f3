#pragma once
// Everything a private PulseAudio server's null sink plays (scripts/private-pulse), recorded
// from its monitor with parec into a file, as the sink has it: 48000 Hz mono S16.
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"

namespace tavlik::sound::fixtures {

class MonitorRecording {
public:
    static constexpr int kSampleRate = 48000;

    // `server` as for PULSE_SERVER.
    MonitorRecording(const std::string& server, std::filesystem::path file)
        : path_(std::move(file)),
          parec_({"parec", "--server=" + server, "--device=tavlik.monitor", "--raw", "--format=s16le", "--rate=48000",
                  "--channels=1", "--latency-msec=20"},
                 path_.string()) {}
    ~MonitorRecording() { std::filesystem::remove(path_); }
    MonitorRecording(const MonitorRecording&) = delete;
    MonitorRecording& operator=(const MonitorRecording&) = delete;

    std::size_t samplesSoFar() const {
        std::error_code error;
        const auto size = std::filesystem::file_size(path_, error);
        return error ? 0 : static_cast<std::size_t>(size) / 2;
    }
    // The null sink plays silence while nothing else plays, so samples come once parec records.
    bool running() const {
        return waitFor([&] { return samplesSoFar() > 0; });
    }
    // What has come in so far.
    std::vector<std::int16_t> samplesNow() const {
        std::ifstream in(path_, std::ios::binary);
        const std::vector<char> bytes(std::istreambuf_iterator<char>(in), {});
        std::vector<std::int16_t> samples(bytes.size() / 2);
        std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
        return samples;
    }
    // Stops once `seconds` more have come in, and returns all of it.
    std::vector<std::int16_t> stopAfter(double seconds) {
        const std::size_t wanted = samplesSoFar() + static_cast<std::size_t>(seconds * kSampleRate);
        waitFor([&] { return samplesSoFar() >= wanted; });
        parec_.stop();
        return samplesNow();
    }

private:
    // The limit only keeps a missing recorder from hanging.
    template <class Condition>
    static bool waitFor(Condition condition) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > giveUp) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    std::filesystem::path path_;
    Child parec_;
};

}  // namespace tavlik::sound::fixtures
