// The audio worklet's half of the page's sound (web/voice_worklet.js), built as a standalone
// WebAssembly module: a copy of the game's note queue, ticked by the same SampleClock and
// sounded by the same SquareVoice as the terminal's audio callback. The game's side sends it
// every start, entry and silence stamped with its tick, a little ahead of time; each is done
// after that tick has run, so the copy stays the game's queue, sample for sample.
#include <array>
#include <cstdint>
#include <cstring>
#include <span>

#include "sound/note_queue.h"
#include "sound/sample_clock.h"
#include "sound/square_voice.h"
#include "web/audio_ticks.h"
#include "web/sound_event.h"

namespace {

using namespace tavlik;

using web::SoundEvent;

struct Stamped {
    std::int64_t tick = 0;
    SoundEvent event = SoundEvent::Push;
    sound::QueueEntry entry{};
};

constexpr std::size_t kEvents = 1024;   // far more than the queue's 38 entries can need
constexpr int kMostSamples = 128 * 64;  // one render call's samples at most

sound::NoteQueue queue;
sound::SampleClock sampleClock;
sound::SquareVoice voice;
std::int64_t originTick = 0;
std::int64_t samplesDone = 0;
std::array<Stamped, kEvents> events{};
std::size_t eventHead = 0, eventCount = 0;
std::uint32_t lateEvents = 0, droppedEvents = 0;
std::array<std::int16_t, kMostSamples> out{};

std::int64_t ticksDone() { return originTick + web::ticksAfterSamples(samplesDone); }

void perform(const Stamped& stamped) {
    switch (stamped.event) {
    case SoundEvent::Push: queue.tryPush(stamped.entry); break;
    case SoundEvent::Start: queue.start(); break;
    case SoundEvent::Silence: queue.silence(); break;
    }
}

void renderSpan(int from, int count) {
    while (count > 0) {
        const int block = count < sound::kBlockSamples ? count : sound::kBlockSamples;
        const sound::ToneSchedule schedule = sampleClock.step(queue, block);
        voice.render(schedule, std::span<std::int16_t>(out.data() + from, static_cast<std::size_t>(block)));
        samplesDone += block;
        from += block;
        count -= block;
    }
}

}  // namespace

extern "C" {

// Where the game's queue is copied at the hand-over; `tick` is the tick it has reached.
__attribute__((export_name("voice_queue"))) void* voice_queue() { return &queue; }
__attribute__((export_name("voice_queue_size"))) int voice_queue_size() { return sizeof queue; }

__attribute__((export_name("voice_begin"))) void voice_begin(double tick) {
    originTick = static_cast<std::int64_t>(tick);
    samplesDone = 0;
    sampleClock = sound::SampleClock{};
    voice = sound::SquareVoice{};
    eventHead = eventCount = 0;
}

__attribute__((export_name("voice_event"))) void voice_event(int event, double tick, int kind, int ticks,
                                                             int frequency) {
    if (eventCount == kEvents) {
        ++droppedEvents;
        return;
    }
    Stamped& stamped = events[(eventHead + eventCount++) % kEvents];
    stamped = {static_cast<std::int64_t>(tick),
               static_cast<SoundEvent>(event),
               {static_cast<sound::EntryKind>(kind), static_cast<std::uint16_t>(ticks),
                static_cast<std::uint16_t>(frequency)}};
}

// Renders the next `count` samples (at most kMostSamples), doing each event once its tick
// has run; returns where they are.
__attribute__((export_name("voice_render"))) const std::int16_t* voice_render(int count) {
    int at = 0;
    while (at < count) {
        while (eventCount > 0 && events[eventHead].tick <= ticksDone()) {
            if (events[eventHead].tick < ticksDone()) ++lateEvents;
            perform(events[eventHead]);
            eventHead = (eventHead + 1) % kEvents;
            --eventCount;
        }
        int span = count - at;
        if (eventCount > 0) {
            const std::int64_t until = web::samplesThroughTick(events[eventHead].tick - originTick) - samplesDone;
            if (until < span) span = static_cast<int>(until);
        }
        renderSpan(at, span);
        at += span;
    }
    return out.data();
}

// Nothing sounds and nothing is waiting to be done.
__attribute__((export_name("voice_idle"))) int voice_idle() { return !queue.running() && eventCount == 0 ? 1 : 0; }

__attribute__((export_name("voice_late_events"))) std::uint32_t voice_late_events() { return lateEvents; }
__attribute__((export_name("voice_dropped_events"))) std::uint32_t voice_dropped_events() { return droppedEvents; }

}  // extern "C"
