#pragma once
#include <cstdint>
#include <span>

#include "sound/sample_clock.h"

namespace tavlik::sound {

// The frequency a PC speaker really sounds for a requested one: the timer clock divided by
// the whole divisor the hardware holds.
double pcPitch(std::uint16_t frequency);

// A band-limited (PolyBLEP) square wave that follows a tone schedule. Tones start and stop
// with a short ramp so that neither clicks; silence for 0 Hz and for pitches the sample
// rate cannot carry.
class SquareVoice {
public:
    static constexpr int kRampSamples = 48;  // 1 ms
    static constexpr double kPeak = 6000.0;  // about -15 dB of full scale

    void render(const ToneSchedule& schedule, std::span<std::int16_t> out);

private:
    void setFrequency(std::uint16_t frequency);
    std::int16_t nextSample();

    double phase_ = 0.0;
    double increment_ = 0.0;  // of the pitch sounding or dying away
    bool on_ = false;
    int ramp_ = 0;  // 0 (silent) .. kRampSamples (full level)
};

}  // namespace tavlik::sound
