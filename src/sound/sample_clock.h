#pragma once
#include <array>
#include <cstdint>

#include "sound/note_queue.h"
#include "sound/player_tick.h"

namespace tavlik::sound {

inline constexpr int kSampleRate = 48000;
inline constexpr int kBlockSamples = 512;

// Where, inside one block of samples, the player's ticks changed the tone.
struct ToneSchedule {
    struct Change {
        int sample = 0;
        std::uint16_t frequency = 0;
    };
    // Ticks per block round up, plus one for a tick on the very first sample.
    static constexpr int kMaxChanges =
        static_cast<int>(kBlockSamples * kTimerHz / (kTimerPeriodsPerTick * kSampleRate)) + 2;

    int samples = 0;
    std::uint16_t startFrequency = 0;  // the tone when the block begins
    int changeCount = 0;
    std::array<Change, kMaxChanges> changes{};
};

// Steps the player by its ticks at exact sample positions: time is counted in units of
// 1 / (1193180 × 48000) s, a sample lasting 1193180 of them and a tick 2048 × 48000, so
// entry lengths are exact to one sample and the error never adds up.
class SampleClock {
public:
    static constexpr std::int64_t kUnitsPerSample = kTimerHz;
    static constexpr std::int64_t kUnitsPerTick = kTimerPeriodsPerTick * kSampleRate;

    // Runs the ticks that fall in the next `samples` samples (at most kBlockSamples). The
    // caller holds whatever guards the queue.
    ToneSchedule step(NoteQueue& queue, int samples);
    // How many samples to step so that `ticks` (at least 1) more ticks have run.
    std::int64_t samplesForTicks(std::uint32_t ticks) const;

private:
    std::int64_t untilTick_ = kUnitsPerTick;  // from the next sample's start to the next tick
};

// Counting ticks from an origin sample: tick j (j = 1, 2, ...) runs at sample
// ceil(j × kUnitsPerTick / kUnitsPerSample), as a fresh SampleClock places it.
// Ticks run once `samples` samples from the origin have been played.
constexpr std::int64_t ticksAfterSamples(std::int64_t samples) {
    return samples < 1 ? 0 : (samples - 1) * SampleClock::kUnitsPerSample / SampleClock::kUnitsPerTick;
}
// Samples to play from the origin so that `ticks` ticks have run.
constexpr std::int64_t samplesThroughTick(std::int64_t ticks) {
    return ticks < 1 ? 0
                     : (ticks * SampleClock::kUnitsPerTick + SampleClock::kUnitsPerSample - 1) /
                               SampleClock::kUnitsPerSample +
                           1;
}

static_assert(ticksAfterSamples(samplesThroughTick(1)) == 1 && ticksAfterSamples(samplesThroughTick(1) - 1) == 0);
static_assert(ticksAfterSamples(samplesThroughTick(582)) == 582 &&
              ticksAfterSamples(samplesThroughTick(582) - 1) == 581);

}  // namespace tavlik::sound
