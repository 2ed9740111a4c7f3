#include "sound/square_voice.h"

#include <cmath>

namespace tavlik::sound {

namespace {

constexpr double kPcClockHz = 1193182.0;

// The PolyBLEP correction for a unit step at phase 0, for a phase t and increment dt.
double blep(double t, double dt) {
    if (t < dt) {
        const double x = t / dt;
        return x + x - x * x - 1.0;
    }
    if (t > 1.0 - dt) {
        const double x = (t - 1.0) / dt;
        return x * x + x + x + 1.0;
    }
    return 0.0;
}

}  // namespace

double pcPitch(std::uint16_t frequency) {
    if (frequency == 0) return 0.0;
    const auto divisor = kTimerHz / frequency;  // whole, as the timer holds it
    return kPcClockHz / static_cast<double>(divisor);
}

void SquareVoice::setFrequency(std::uint16_t frequency) {
    const double pitch = pcPitch(frequency);
    if (pitch <= 0.0 || pitch >= kSampleRate / 2.0) {
        on_ = false;
        return;
    }
    // Starting from silence, begin mid-way through the high half so the first sample is
    // already on the ramp; otherwise keep the phase so the wave runs on without a jump.
    if (ramp_ == 0) phase_ = 0.25;
    increment_ = pitch / kSampleRate;
    on_ = true;
}

std::int16_t SquareVoice::nextSample() {
    ramp_ += on_ ? (ramp_ < kRampSamples) : -(ramp_ > 0);
    if (ramp_ == 0) return 0;
    const double dt = increment_;
    double value = phase_ < 0.5 ? 1.0 : -1.0;
    value += blep(phase_, dt);
    value -= blep(std::fmod(phase_ + 0.5, 1.0), dt);
    phase_ += dt;
    if (phase_ >= 1.0) phase_ -= 1.0;
    const double level = kPeak * ramp_ / kRampSamples;
    return static_cast<std::int16_t>(std::lround(value * level));
}

void SquareVoice::render(const ToneSchedule& schedule, std::span<std::int16_t> out) {
    setFrequency(schedule.startFrequency);
    int next = 0;
    for (int i = 0; i < schedule.samples; ++i) {
        while (next < schedule.changeCount && schedule.changes[static_cast<std::size_t>(next)].sample == i) {
            setFrequency(schedule.changes[static_cast<std::size_t>(next++)].frequency);
        }
        out[static_cast<std::size_t>(i)] = nextSample();
    }
}

}  // namespace tavlik::sound
