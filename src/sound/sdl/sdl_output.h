#pragma once
#include <atomic>
#include <cstdint>
#include <memory>

#include "sound/sample_clock.h"
#include "sound/sdl/clock_player.h"
#include "sound/sdl/live_queue.h"
#include "sound/square_voice.h"

namespace tavlik::sound {

// Keeps SDL's audio system up, and with it its own connection to a sound server, while no
// device is open: a device closed in silence then opens again with one connection instead of
// two, and without SDL looking for its drivers again (measured: 2 ms against a local
// PulseAudio server).
class SdlAudioHold {
public:
    // Null when SDL's audio does not start. It can take long, as SdlOutput::open() can.
    static std::unique_ptr<SdlAudioHold> acquire();
    ~SdlAudioHold();
    SdlAudioHold(const SdlAudioHold&) = delete;
    SdlAudioHold& operator=(const SdlAudioHold&) = delete;

private:
    SdlAudioHold() = default;
};

// The default audio device through SDL2 (48000 Hz mono S16, 512-sample blocks), whose
// callback runs the player. Nothing SDL or ALSA says reaches the terminal.
class SdlOutput final : public WatchedOutput {
public:
    // Opens the device, paused; null when none opens. It can take long (a sound server may
    // never answer), so the program calls it beside the game. Threads that SDL starts block
    // every asynchronous signal, whatever the calling thread's mask.
    static std::unique_ptr<SdlOutput> open();
    // Silence, then the device is closed.
    ~SdlOutput() override;
    SdlOutput(const SdlOutput&) = delete;
    SdlOutput& operator=(const SdlOutput&) = delete;

    // A device's first blocks may be taken long before it asks for more (a PulseAudio null
    // sink asks at its next wake-up, up to 2 s later): it takes the player over only once it
    // has asked for this many, so that a device still starting never holds the queue up.
    static constexpr std::uint64_t kBlocksBeforeTakeOver = 2;

    // Unpauses the device, whose callback from then on plays `queue`. Its block after
    // kBlocksBeforeTakeOver silent ones takes the player over from `clock`, at a tick. Called
    // once.
    void start(LiveQueue& queue, ClockPlayer& clock);
    // From now on the callback writes silence and never touches the queue or the clock
    // player again; no callback is running when this returns. Call without the queue lock.
    void detach();
    // Detaches and closes a started output. One that may be stuck in its driver stays open,
    // silent, for the rest of the process: closing it would wait for the driver for ever.
    static void finish(std::unique_ptr<SdlOutput> output);

    std::uint64_t blocksPlayed() const override { return blocks_.load(std::memory_order_acquire); }
    bool deviceStopped() const override;
    void abandon() override { abandoned_.store(true, std::memory_order_release); }
    bool abandoned() const override { return abandoned_.load(std::memory_order_acquire); }

    // Frees what SDL keeps for the calling thread: the last call of a thread of our own that
    // used SDL.
    static void forgetThread();

    // Async-signal-safe: every output writes silence from its next block on, until unsilence().
    static void silenceAll() noexcept;
    static void unsilence() noexcept;

private:
    SdlOutput() = default;
    static void fill(void* self, std::uint8_t* stream, int length);
    void render(std::int16_t* out, int count);
    bool mayBeStuck() const;

    std::uint32_t device_ = 0;
    LiveQueue* queue_ = nullptr;           // set before the device is unpaused
    ClockPlayer* handOverFrom_ = nullptr;  // until the take-over; guarded by the queue lock
    SampleClock ticks_;                    // callback thread only
    SquareVoice voice_;                    // callback thread only
    std::atomic<std::uint64_t> blocks_{0};
    std::atomic<bool> detached_{false};
    std::atomic<bool> abandoned_{false};
};

}  // namespace tavlik::sound
