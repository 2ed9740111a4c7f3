#include "sound/system/audio_follower.h"

#include <algorithm>

namespace tavlik::sound {

namespace {

std::atomic<bool> silencedBySignal{false};
static_assert(std::atomic<bool>::is_always_lock_free, "signal handlers need a lock-free flag");

std::int64_t ticksOf(std::chrono::milliseconds span) {
    return sound::ticksAt(std::chrono::duration_cast<std::chrono::nanoseconds>(span).count());
}

}  // namespace

void AudioFollower::silenceAll() noexcept { silencedBySignal.store(true, std::memory_order_relaxed); }
void AudioFollower::unsilence() noexcept { silencedBySignal.store(false, std::memory_order_relaxed); }

std::int64_t AudioFollower::ticksAt(Clock::time_point moment) const {
    return sound::ticksAt(std::chrono::duration_cast<std::chrono::nanoseconds>(moment - origin_).count());
}

void AudioFollower::place(std::int64_t target) {
    std::int64_t from = target;
    const StampedEvent* next = events_.peek();
    if (next != nullptr && next->tick < target) from = std::max(next->tick, target - ticksOf(kOpeningAllowance));
    if (from < renderer_.tick() && !renderer_.queue().running()) {
        renderer_.restartAt(from);  // silent: nothing sounds or waits before its tick
    } else {
        renderer_.skipTo(from);
    }
    placed_ = true;
}

void AudioFollower::fill(std::span<std::int16_t> out) {
    const Clock::time_point now = Clock::now();
    const std::int64_t target = ticksAt(now) - ticksOf(kLatency);
    // While nothing sounds the output is held on the clock, however much it asks for (a server
    // that comes back from a stall asks for all it missed at once); while a note sounds its
    // samples count on, unless the output has fallen behind (it was not asked for samples).
    if (!placed_ || renderer_.idle(renderer_.tick()) || renderer_.tick() < target - ticksOf(kSlack)) place(target);
    renderer_.render(out);
    if (silencedBySignal.load(std::memory_order_relaxed)) std::fill(out.begin(), out.end(), std::int16_t{0});
    notePause(now);
}

void AudioFollower::notePause(Clock::time_point now) {
    pauseUntil_.reset();
    // Quiet: nothing sounds up to the latency ahead, nothing waits to be done. A rest or gap
    // counts, as long as nothing has been stamped since.
    const sound::NoteQueue& copy = renderer_.queue();
    const bool idle = renderer_.idle(renderer_.tick() + ticksOf(kLatency));
    const bool resting = copy.running() && copy.tone() == 0 && events_.peek() == nullptr;
    const bool quiet = idle || resting;
    if (quiet && !quiet_) quietSince_ = now;
    quiet_ = quiet;
    // What was written before the quiet began has been played by now.
    if (!quiet || now - quietSince_ < kQuietToStop) return;
    if (idle) {
        pauseUntil_ = Clock::time_point::max();
        return;
    }
    // The rest's end is rendered kLatency after its tick comes on the player's clock.
    if (copy.ticksLeft() < ticksOf(kQuietToStop)) return;
    const std::int64_t restEnd = renderer_.tick() + copy.ticksLeft();
    pauseUntil_ = origin_ +
                  std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(nanosOfTick(restEnd))) +
                  kLatency - kWakeMargin;
}

}  // namespace tavlik::sound
