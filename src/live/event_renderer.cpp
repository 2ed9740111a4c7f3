/*
 * Turns stamped events into samples, with the position kept as a starting tick plus the samples
 * rendered since. render alternates between doing the events that are due and rendering up to the
 * next one, so a change to the queue falls at its own place in the sound; skipTo does the same
 * events but only advances the queue. Both pop an event after performing it, because peek points
 * into the ring and the producer may reuse the slot once it is popped.
 */
#include "live/event_renderer.h"

#include <algorithm>

namespace tavlik::live {

void EventRenderer::perform(const sound::StampedEvent& event) {
    switch (event.event) {
    case sound::SoundEvent::Push: queue_.tryPush(event.entry); break;
    case sound::SoundEvent::Start: queue_.start(); break;
    case sound::SoundEvent::Silence: queue_.silence(); break;
    }
}

bool EventRenderer::idle(std::int64_t tick) {
    const sound::StampedEvent* next = events_.peek();
    return !queue_.running() && (next == nullptr || next->tick > tick);
}

// Leaves queue_ and the waiting events alone, so notes already queued carry on from the new
// position.
void EventRenderer::restartAt(std::int64_t tick) {
    originTick_ = tick;
    samplesDone_ = 0;
    clock_ = sound::SampleClock{};
    voice_ = sound::SquareVoice{};
}

void EventRenderer::skipTo(std::int64_t tick) {
    std::int64_t done = this->tick();
    for (const sound::StampedEvent* next = events_.peek(); next != nullptr && next->tick <= tick;
         next = events_.peek()) {
        // An event stamped at or before `done` is performed without advancing. Going from 100 to
        // 160 with an event at 130 advances 30, performs it, then advances 30 more.
        if (next->tick > done) {
            queue_.advance(static_cast<std::uint64_t>(next->tick - done));
            done = next->tick;
        }
        perform(*next);
        events_.pop();
    }
    if (tick > done) queue_.advance(static_cast<std::uint64_t>(tick - done));
    // The larger of the two, so a `tick` already passed never moves the position back.
    restartAt(std::max(tick, done));
}

void EventRenderer::renderSpan(std::span<std::int16_t> out) {
    while (!out.empty()) {
        const int block = static_cast<int>(std::min<std::size_t>(out.size(), sound::kBlockSamples));
        voice_.render(clock_.step(queue_, block), out.first(static_cast<std::size_t>(block)));
        samplesDone_ += block;
        out = out.subspan(static_cast<std::size_t>(block));
    }
}

void EventRenderer::render(std::span<std::int16_t> out) {
    while (!out.empty()) {
        for (const sound::StampedEvent* next = events_.peek(); next != nullptr && next->tick <= tick();
             next = events_.peek()) {
            if (next->tick < tick()) ++lateEvents_;
            perform(*next);
            events_.pop();
        }
        std::size_t span = out.size();
        if (const sound::StampedEvent* next = events_.peek()) {
            // Events still waiting here lie beyond tick(), so samples remain before them. If the
            // event's tick ends at sample 500 and 420 are done, at most 80 are rendered before
            // events are looked at again.
            const std::int64_t until = sound::samplesThroughTick(next->tick - originTick_) - samplesDone_;
            span = std::min<std::size_t>(span, static_cast<std::size_t>(until));
        }
        renderSpan(out.first(span));
        out = out.subspan(span);
    }
}

}  // namespace tavlik::live
