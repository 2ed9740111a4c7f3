#pragma once
#include <cstdint>
#include <string_view>

#include "sound/music_settings.h"
#include "sound/player_port.h"
#include "sound/tone_device.h"

namespace tavlik::sound {

// The request side of every ToneDevice: turns tones and music strings into queue entries
// and keeps the MusicSettings. The port decides how waiting passes.
class ToneRequests final : public ToneDevice {
public:
    explicit ToneRequests(PlayerPort& port) : port_(port) {}

    void playTone(std::int16_t frequency, float duration) override;
    void playMusic(std::string_view musicString) override;
    void resetSound() override;
    void stopSound() override;

    const MusicSettings& settings() const { return settings_; }

private:
    PlayerPort& port_;
    MusicSettings settings_;
};

// Player ticks for a duration of `units` music units (one and a half ticks each).
std::uint16_t ticksForUnits(long units);

// The frequency of note `index` (0 = C .. 11 = B) in `octave` 0..6.
std::uint16_t noteFrequency(int octave, int index);

}  // namespace tavlik::sound
