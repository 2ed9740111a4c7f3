#pragma once
#include <functional>
#include <memory>

#include "sound/sdl/clock_player.h"
#include "sound/sdl/live_queue.h"
#include "sound/sdl/sdl_output.h"
#include "sound/tone_device.h"
#include "sound/tone_requests.h"

namespace tavlik::sound {

// The program's sound: the audio device when one opens, else (and when the device stops
// mid-game) the same player on the steady clock, silent but keeping its timing.
class SystemSound final : public ToneDevice {
public:
    explicit SystemSound(std::function<void()> whileWaiting);
    // Silence at once, then the device is closed.
    ~SystemSound() override;

    void playTone(std::int16_t frequency, float duration) override { requests_.playTone(frequency, duration); }
    void playMusic(std::string_view musicString) override { requests_.playMusic(musicString); }
    void resetSound() override { requests_.resetSound(); }
    void stopSound() override { requests_.stopSound(); }

    // False when no device opened or the device has stopped.
    bool hasAudioDevice() { return !clock_->ticking(); }
    bool playerRunning() { return queue_.playerRunning(); }
    const MusicSettings& settings() const { return requests_.settings(); }

private:
    LiveQueue queue_;
    ToneRequests requests_;
    std::unique_ptr<SdlOutput> output_;
    std::unique_ptr<ClockPlayer> clock_;
};

// Opens the program's sound. `whileWaiting` is called on the game thread each time a
// request is about to wait for room in a full queue (never with the queue locked).
std::unique_ptr<SystemSound> openSystemSound(std::function<void()> whileWaiting);

// Async-signal-safe: silences the audio output at once, for signal handlers that end the
// program. Opening the sound again makes it audible again.
void silenceSoundNow() noexcept;

}  // namespace tavlik::sound
