/*
 * Plays the game's note queue without a thread of its own. Requests first call catchUp(), which
 * advances the queue to the present tick, then act on it and report to the page under ticksDone_.
 * A request that has to wait sleeps in the page and checks again. handOver() moves the tick source
 * from the steady clock to the played samples and fallBack() moves it back, both continuing from
 * the tick reached.
 */
#include "web/page_sound.h"

#include <algorithm>
#include <cmath>

#include "sound/player_tick.h"
#include "web/audio_ticks.h"
#include "web/page_bridge.h"

namespace tavlik::web {

std::int64_t PagePlayer::steadyTicks() const {
    return sound::ticksAt(std::chrono::duration_cast<std::chrono::nanoseconds>(SteadyClock::now() - origin_).count());
}

std::int64_t PagePlayer::ticksNow() const {
    if (onAudio_) {
        const auto samples = static_cast<std::int64_t>(std::floor(audioSamplesNow()));
        return audioOriginTick_ + ticksAfterSamples(samples);
    }
    return steadyBaseTick_ + steadyTicks();
}

void PagePlayer::catchUp() {
    const std::int64_t now = ticksNow();
    // A reading at or behind ticksDone_ changes nothing, so the ticks stamped on events never run
    // backwards.
    if (now > ticksDone_) queue_.advance(static_cast<std::uint64_t>(now - ticksDone_));
    ticksDone_ = std::max(ticksDone_, now);
}

void PagePlayer::startIfWaiting() {
    if (queue_.startIfWaiting()) soundStarted(ticksDone_);
}

// Sleeps until about when `ticks` more ticks will have run; the caller looks again.
void PagePlayer::waitTicks(std::uint32_t ticks) {
    beforeWait_();
    // Waiting for at least one tick keeps the target ahead of ticksDone_ even when the queue
    // answers 0.
    const std::int64_t target = ticksDone_ + std::max<std::uint32_t>(ticks, 1u);
    std::chrono::nanoseconds left{};
    if (onAudio_) {
        // The sample count is negative before the output runs, which lengthens the wait by that
        // much.
        const double samples = static_cast<double>(samplesThroughTick(target - audioOriginTick_)) - audioSamplesNow();
        left = std::chrono::nanoseconds(static_cast<std::int64_t>(std::max(0.0, samples) * 1e9 / sound::kSampleRate));
    } else {
        left = std::chrono::nanoseconds(sound::nanosOfTick(target - steadyBaseTick_)) - (SteadyClock::now() - origin_);
    }
    sleepInPage(SteadyClock::now() + std::max(left, std::chrono::nanoseconds{0}));
    catchUp();
}

void PagePlayer::enqueue(const sound::QueueEntry& entry) {
    catchUp();
    while (queue_.full()) {
        // Starting comes before sleeping, so that a queue still waiting for its start can move on
        // during the wait.
        startIfWaiting();
        waitTicks(queue_.ticksToNextChange());
    }
    queue_.tryPush(entry);
    soundPushed(ticksDone_, static_cast<int>(entry.kind), entry.ticks, entry.frequency);
}

void PagePlayer::startPlayer() {
    catchUp();
    // A running queue returns here, so the page gets no second start event for it.
    if (queue_.running()) return;
    queue_.start();
    soundStarted(ticksDone_);
}

void PagePlayer::waitForForeground() {
    catchUp();
    while (!queue_.foregroundHolds()) {
        startIfWaiting();
        waitTicks(queue_.ticksToForegroundCheck());
    }
}

void PagePlayer::silence() {
    catchUp();
    queue_.silence();
    soundSilenced(ticksDone_);
}

const sound::NoteQueue& PagePlayer::handOver(std::int64_t& tick) {
    catchUp();
    // The flag changes only after catchUp(), which must still read the steady clock;
    // audioOriginTick_ is not set until the next line.
    onAudio_ = true;
    audioOriginTick_ = ticksDone_;
    tick = ticksDone_;
    return queue_;
}

bool PagePlayer::soundsNothing() {
    catchUp();
    return !queue_.running();
}

void PagePlayer::fallBack() {
    catchUp();
    onAudio_ = false;
    // Chosen so that base plus steady ticks equals ticksDone_: with 500 ticks done and 800 on the
    // steady clock, the base is -300 and counting goes on from 500.
    steadyBaseTick_ = ticksDone_ - steadyTicks();
}

}  // namespace tavlik::web
