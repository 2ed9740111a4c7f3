#pragma once
#include <atomic>
#include <cstdint>
#include <memory>

#include "sound/sdl/clock_player.h"
#include "sound/sdl/live_queue.h"
#include "sound/sample_clock.h"
#include "sound/square_voice.h"

namespace tavlik::sound {

// The default audio device through SDL2 (48000 Hz mono S16, 512-sample blocks), whose
// callback runs the player. Nothing SDL or ALSA says reaches the terminal.
class SdlOutput final : public WatchedOutput {
public:
    // Null when no device opens.
    static std::unique_ptr<SdlOutput> open(LiveQueue& queue);
    // Silence at once, then the device is closed (unless stuck).
    ~SdlOutput() override;
    SdlOutput(const SdlOutput&) = delete;
    SdlOutput& operator=(const SdlOutput&) = delete;

    std::uint64_t blocksPlayed() const override { return blocks_.load(std::memory_order_acquire); }
    bool deviceStopped() const override;
    void abandon() override { abandoned_.store(true, std::memory_order_release); }
    // Abandoned while its driver still counts as playing: the driver is stuck and may call
    // back at any time, so the device cannot be closed and this object must outlive it.
    bool stuck() const { return abandoned_.load(std::memory_order_acquire) && !deviceStopped(); }
    // Keeps a stuck output, silent, for the rest of the process.
    static void keepForever(std::unique_ptr<SdlOutput> output);

    // Async-signal-safe: every output writes silence from its next block on.
    static void silenceAll() noexcept;

private:
    explicit SdlOutput(LiveQueue& queue) : queue_(queue) {}
    static void fill(void* self, std::uint8_t* stream, int length);
    void render(std::int16_t* out, int count);

    LiveQueue& queue_;
    std::uint32_t device_ = 0;
    SampleClock clock_;  // callback thread only
    SquareVoice voice_;  // callback thread only
    std::atomic<std::uint64_t> blocks_{0};
    std::atomic<bool> closing_{false};
    std::atomic<bool> abandoned_{false};
};

}  // namespace tavlik::sound
