#pragma once
#include <cstdint>
#include <span>

#include "live/event_ring.h"
#include "sound/note_queue.h"
#include "sound/sample_clock.h"
#include "sound/square_voice.h"

namespace tavlik::live {

// An audio output's copy of the game's note queue, kept by the game player's stamped events
// (through `events`) and sounded by the same sample clock and square voice as every
// renderer: each event is done once its tick has run, so the copy is the game's queue,
// sample for sample. Runs on the output's thread only.
class EventRenderer {
public:
    explicit EventRenderer(EventRing& events) : events_(events) {}

    // The tick the samples rendered so far have reached.
    std::int64_t tick() const { return originTick_ + sound::ticksAfterSamples(samplesDone_); }
    // Nothing sounds and nothing waits to be done by `tick`.
    bool idle(std::int64_t tick);

    // Samples count on from `tick`: the voice starts afresh (an output that starts).
    void restartAt(std::int64_t tick);
    // Brings the copy to `tick` without sounding what lies between, then counts on from there
    // (an output that comes back after it stopped being asked for samples).
    void skipTo(std::int64_t tick);
    // Renders the next samples, doing each event whose tick has run.
    void render(std::span<std::int16_t> out);

    // The copy itself, for an output handed the game's queue whole (the page's worklet).
    sound::NoteQueue& queue() { return queue_; }
    // Events done after their tick had run (the output was behind the game).
    std::uint64_t lateEvents() const { return lateEvents_; }

private:
    void perform(const sound::StampedEvent& event);
    void renderSpan(std::span<std::int16_t> out);

    EventRing& events_;
    sound::NoteQueue queue_;
    sound::SampleClock clock_;
    sound::SquareVoice voice_;
    std::int64_t originTick_ = 0;
    std::int64_t samplesDone_ = 0;
    std::uint64_t lateEvents_ = 0;
};

}  // namespace tavlik::live
