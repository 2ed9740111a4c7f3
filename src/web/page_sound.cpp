/*
 * Gives the game's sound player its time and passes the player's events on to the page. Ticks are
 * counted from one of two sources, the steady clock or the samples of the audio output, and
 * handOver() and fallBack() switch between them at the tick the player has reached, so the count
 * runs on without a jump.
 */
#include "web/page_sound.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>

#include "live/event_renderer.h"
#include "sound/player_tick.h"
#include "web/page_bridge.h"

namespace tavlik::web {

std::int64_t PageTicks::steadyTicks() const {
    return sound::ticksAt(std::chrono::duration_cast<std::chrono::nanoseconds>(SteadyClock::now() - origin_).count());
}

std::int64_t PageTicks::ticksNow() {
    if (onAudio_) {
        const auto samples = static_cast<std::int64_t>(std::floor(audioSamplesNow()));
        return audioOriginTick_ + sound::ticksAfterSamples(samples);
    }
    return steadyBaseTick_ + steadyTicks();
}

void PageTicks::waitUntilTick(std::int64_t tick) {
    beforeWait_();
    std::chrono::nanoseconds left{};
    if (onAudio_) {
        const double samples =
            static_cast<double>(sound::samplesThroughTick(tick - audioOriginTick_)) - audioSamplesNow();
        left = std::chrono::nanoseconds(static_cast<std::int64_t>(std::max(0.0, samples) * 1e9 / sound::kSampleRate));
    } else {
        left = std::chrono::nanoseconds(sound::nanosOfTick(tick - steadyBaseTick_)) - (SteadyClock::now() - origin_);
    }
    // A tick already past leaves a negative wait, which counts as none.
    sleepInPage(SteadyClock::now() + std::max(left, std::chrono::nanoseconds{0}));
}

void PageTicks::stamped(const sound::StampedEvent& event) {
    switch (event.event) {
    case sound::SoundEvent::Push:
        soundPushed(event.tick, static_cast<int>(event.entry.kind), event.entry.ticks, event.entry.frequency);
        break;
    case sound::SoundEvent::Start: soundStarted(event.tick); break;
    case sound::SoundEvent::Silence: soundSilenced(event.tick); break;
    }
}

void PageTicks::followAudio(std::int64_t tick) {
    onAudio_ = true;
    audioOriginTick_ = tick;
}

void PageTicks::followSteadyClock(std::int64_t tick) {
    onAudio_ = false;
    // With the steady clock at 500 ticks and `tick` at 800 the base becomes 300, and ticksNow()
    // goes on from 300 + 500 = 800.
    steadyBaseTick_ = tick - steadyTicks();
}

const sound::NoteQueue& PageSound::handOver(std::int64_t& tick) {
    const sound::NoteQueue& queue = player.queue();
    tick = player.ticksDone();
    ticks.followAudio(tick);
    return queue;
}

void PageSound::fallBack() {
    // The queue returned is not used here; the call comes first, as in handOver(), so that
    // ticksDone() is read after it.
    player.queue();
    ticks.followSteadyClock(player.ticksDone());
}

}  // namespace tavlik::web

extern "C" {

EMSCRIPTEN_KEEPALIVE int tavlik_lead_samples() { return tavlik::web::kLeadSamples; }
EMSCRIPTEN_KEEPALIVE int tavlik_sound_event_start() { return static_cast<int>(tavlik::sound::SoundEvent::Start); }

}  // extern "C"
