/*
 * Derives the player's ticks from simulated time and logs the entries pushed.
 */
#include "sim/simulated_sound.h"

#include <utility>

#include "sound/player_tick.h"

namespace tavlik::sim {

std::int64_t SimulatedTicks::ticksNow() { return sound::ticksAt(time_.nowNanos()); }

// The target is rounded up so that ticksNow then reaches the tick: tick 1 is at 1,716,422 ns.
void SimulatedTicks::waitUntilTick(std::int64_t tick) { time_.advanceTo(sound::nanosOfTick(tick)); }

void SimulatedTicks::stamped(const sound::StampedEvent& event) {
    if (event.event != sound::SoundEvent::Push) return;
    log_.push_back(event.entry);
    ++queuedInAll_;
}

std::vector<sound::QueueEntry> SimulatedTicks::takeLog() { return std::exchange(log_, {}); }

}  // namespace tavlik::sim
