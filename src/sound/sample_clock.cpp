/*
 * Rounds each player tick up to a whole sample, carrying the exact remainder from block to block.
 */
#include "sound/sample_clock.h"

namespace tavlik::sound {

std::int64_t SampleClock::samplesForTicks(std::uint32_t ticks) const {
    const std::int64_t untilLast = untilTick_ + (static_cast<std::int64_t>(ticks) - 1) * kUnitsPerTick;
    // One more because step() leaves a tick at position `samples` unrun: a fresh clock's first
    // tick lands on sample 83, so 84 are needed.
    return (untilLast + kUnitsPerSample - 1) / kUnitsPerSample + 1;
}

ToneSchedule SampleClock::step(NoteQueue& queue, int samples) {
    ToneSchedule schedule;
    schedule.samples = samples;
    schedule.startFrequency = queue.tone();
    int position = 0;
    for (;;) {
        const auto toTick = static_cast<int>((untilTick_ + kUnitsPerSample - 1) / kUnitsPerSample);
        if (position + toTick >= samples) break;
        position += toTick;
        untilTick_ += kUnitsPerTick - toTick * kUnitsPerSample;
        if (queue.tick()) {
            schedule.changes[static_cast<std::size_t>(schedule.changeCount++)] = {position, queue.tone()};
        }
    }
    // May end at zero or below, which puts the tick on the next block's sample 0.
    untilTick_ -= (samples - position) * kUnitsPerSample;
    return schedule;
}

}  // namespace tavlik::sound
