#pragma once
#include <memory>
#include <mutex>

#include "sound/system/audio_follower.h"

namespace tavlik::sound {

// The sound through SDL2's other drivers (ALSA, sndio, ...), for a system with no pulse
// server: the default device at 48000 Hz mono in 512-sample blocks, whose callback the
// follower fills. It stays open to the end (SDL streams silence through a paused device all
// the same). Nothing SDL or ALSA says reaches the terminal.
class SdlOutput {
public:
    // Null when no device opens.
    static std::unique_ptr<SdlOutput> open(AudioFollower& follower);
    // Closes the device, waiting for it kCloseLimit at most; false when its driver is stuck
    // for longer: it is then left to the process's end, its callback's follower with it.
    static bool close(std::unique_ptr<SdlOutput> output);
    SdlOutput(const SdlOutput&) = delete;
    SdlOutput& operator=(const SdlOutput&) = delete;

    static constexpr std::chrono::milliseconds kCloseLimit{300};

private:
    SdlOutput() = default;
    static void fill(void* follower, std::uint8_t* stream, int length);

    std::uint32_t device_ = 0;
};

// Opens SDL's device on a thread of its own, so that the game never waits while SDL looks
// for its drivers (or a driver hangs), nor does the program's end.
class SdlOpening {
public:
    explicit SdlOpening(AudioFollower& follower);
    // Closes what has opened; false when the opening is still under way (or the close stuck),
    // and the follower must then outlive the program.
    bool finish();

private:
    struct Shared {
        std::mutex mutex;
        std::unique_ptr<SdlOutput> output;
        bool done = false;
        bool abandoned = false;
    };
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
};

}  // namespace tavlik::sound
