#pragma once
// Measurements on rendered samples: where sound starts and stops, pitch by zero crossings,
// and a power spectrum.
#include <cmath>
#include <complex>
#include <cstdint>
#include <numbers>
#include <span>
#include <vector>

#include "sound/player_tick.h"
#include "sound/sample_clock.h"

namespace tavlik::sound::analysis {

// A stretch of sound: from its first non-zero sample to the first sample of the silence
// after it (a run of at least three zero samples).
struct Segment {
    std::size_t begin = 0;
    std::size_t end = 0;
};

inline std::vector<Segment> soundSegments(std::span<const std::int16_t> samples) {
    constexpr std::size_t kSilentRun = 3;
    std::vector<Segment> segments;
    std::size_t i = 0;
    while (i < samples.size()) {
        while (i < samples.size() && samples[i] == 0) ++i;
        if (i == samples.size()) break;
        Segment segment{i, samples.size()};
        for (std::size_t zeros = 0; i < samples.size(); ++i) {
            zeros = samples[i] == 0 ? zeros + 1 : 0;
            if (zeros == kSilentRun) {
                segment.end = i + 1 - kSilentRun;
                break;
            }
        }
        segments.push_back(segment);
    }
    return segments;
}

// The exact time of player tick k, in samples from the start of a render.
inline double sampleOfTick(std::int64_t tick) {
    return static_cast<double>(tick) * static_cast<double>(kTimerPeriodsPerTick * kSampleRate) /
           static_cast<double>(kTimerHz);
}

// The pitch of samples [begin, end) from the first and last rising zero crossing.
inline double pitchByZeroCrossings(std::span<const std::int16_t> samples, std::size_t begin, std::size_t end) {
    double first = -1;
    double last = -1;
    int periods = -1;
    for (std::size_t i = begin + 1; i < end; ++i) {
        if (samples[i - 1] < 0 && samples[i] >= 0) {
            const double at =
                static_cast<double>(i - 1) + samples[i - 1] / static_cast<double>(samples[i - 1] - samples[i]);
            if (first < 0) first = at;
            last = at;
            ++periods;
        }
    }
    if (periods < 1) return 0.0;
    return periods * static_cast<double>(kSampleRate) / (last - first);
}

// Power per frequency bin of a Hann-windowed stretch whose length is a power of two.
inline std::vector<double> powerSpectrum(std::span<const std::int16_t> samples) {
    const std::size_t n = samples.size();
    std::vector<std::complex<double>> x(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double hann =
            0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n));
        x[i] = samples[i] * hann;
    }
    for (std::size_t i = 1, j = 0; i < n; ++i) {  // bit-reversal permutation
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(x[i], x[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const auto w = std::polar(1.0, -2 * std::numbers::pi / static_cast<double>(len));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> wk = 1;
            for (std::size_t k = 0; k < len / 2; ++k, wk *= w) {
                const auto even = x[i + k];
                const auto odd = x[i + k + len / 2] * wk;
                x[i + k] = even + odd;
                x[i + k + len / 2] = even - odd;
            }
        }
    }
    std::vector<double> power(n / 2);
    for (std::size_t i = 0; i < n / 2; ++i) power[i] = std::norm(x[i]);
    return power;
}

}  // namespace tavlik::sound::analysis
