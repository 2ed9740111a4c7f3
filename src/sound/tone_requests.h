#pragma once
#include <cstdint>
#include <string_view>

#include "sound/music_settings.h"
#include "sound/player_port.h"
#include "sound/tone_device.h"

namespace tavlik::sound {

// The request side of every ToneDevice: turns tones and music strings into queue entries
// and keeps the MusicSettings. The port decides how waiting passes.
//
// Each device (the system's, the simulated and the rendered one) derives from this and differs
// only in its port, so the four requests are written here once and no device forwards them.
// A device owns its port through an OwnedPort base listed before this one, so the port exists
// before these requests keep a reference to it.
class ToneRequests : public ToneDevice {
public:
    void playTone(std::int16_t frequency, float duration) final;
    void playMusic(std::string_view musicString) final;
    void resetSound() final;
    void stopSound() final;

    const MusicSettings& settings() const { return settings_; }

protected:
    explicit ToneRequests(PlayerPort& player) : player_(player) {}

private:
    PlayerPort& player_;
    MusicSettings settings_;
};

// Player ticks for a duration of `units` music units (one and a half ticks each).
std::uint16_t ticksForUnits(long units);

// The frequency of note `index` (0 = C .. 11 = B) in `octave` 0..6.
std::uint16_t noteFrequency(int octave, int index);

}  // namespace tavlik::sound
