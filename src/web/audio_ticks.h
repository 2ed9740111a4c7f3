#pragma once
#include <cstdint>

#include "sound/sample_clock.h"

namespace tavlik::web {

// How the page's audio output counts the player's ticks: from an origin sample on, tick j
// (j = 1, 2, ...) runs at sample ceil(j × kUnitsPerTick / kUnitsPerSample), as a fresh
// SampleClock places it. The game's side and the audio worklet's side both count this way,
// so an event the game stamps with a tick lands on the same sample in the output.
inline constexpr std::int64_t kUnitsPerSample = sound::SampleClock::kUnitsPerSample;
inline constexpr std::int64_t kUnitsPerTick = sound::SampleClock::kUnitsPerTick;

// Ticks run once `samples` samples from the origin have been played.
constexpr std::int64_t ticksAfterSamples(std::int64_t samples) {
    return samples < 1 ? 0 : (samples - 1) * kUnitsPerSample / kUnitsPerTick;
}

// Samples to play from the origin so that `ticks` ticks have run.
constexpr std::int64_t samplesThroughTick(std::int64_t ticks) {
    return ticks < 1 ? 0 : (ticks * kUnitsPerTick + kUnitsPerSample - 1) / kUnitsPerSample + 1;
}

static_assert(ticksAfterSamples(samplesThroughTick(1)) == 1 && ticksAfterSamples(samplesThroughTick(1) - 1) == 0);
static_assert(ticksAfterSamples(samplesThroughTick(582)) == 582 &&
              ticksAfterSamples(samplesThroughTick(582) - 1) == 581);

}  // namespace tavlik::web
