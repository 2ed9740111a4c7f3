// The audio worklet's half of the page's sound (web/voice_worklet.js), built as a standalone
// WebAssembly module: the same EventRenderer as the terminal's audio output, fed the game
// player's start, entry and silence events stamped with their ticks, a little ahead of time;
// each is done once its tick has run, so its copy stays the game's queue, sample for sample.
#include <array>
#include <cstdint>
#include <limits>
#include <span>

#include "live/event_renderer.h"

namespace {

using namespace tavlik;

constexpr int kMostSamples = 128 * 64;  // one render call's samples at most

live::EventRing events;
live::EventRenderer renderer{events};
std::array<std::int16_t, kMostSamples> out{};

}  // namespace

extern "C" {

// Where the game's queue is copied at the hand-over; `tick` is the tick it has reached.
__attribute__((export_name("voice_queue"))) void* voice_queue() { return &renderer.queue(); }
__attribute__((export_name("voice_queue_size"))) int voice_queue_size() { return sizeof(sound::NoteQueue); }

__attribute__((export_name("voice_begin"))) void voice_begin(double tick) {
    events.popAll();
    renderer.restartAt(static_cast<std::int64_t>(tick));
}

__attribute__((export_name("voice_event"))) void voice_event(int event, double tick, int kind, int ticks,
                                                             int frequency) {
    events.push({static_cast<std::int64_t>(tick),
                 static_cast<sound::SoundEvent>(event),
                 {static_cast<sound::EntryKind>(kind), static_cast<std::uint16_t>(ticks),
                  static_cast<std::uint16_t>(frequency)}});
}

// Renders the next `count` samples (at most kMostSamples); returns where they are.
__attribute__((export_name("voice_render"))) const std::int16_t* voice_render(int count) {
    renderer.render(std::span(out.data(), static_cast<std::size_t>(count)));
    return out.data();
}

// Nothing sounds and nothing is waiting to be done.
__attribute__((export_name("voice_idle"))) int voice_idle() {
    return renderer.idle(std::numeric_limits<std::int64_t>::max()) ? 1 : 0;
}

__attribute__((export_name("voice_late_events"))) std::uint32_t voice_late_events() {
    return static_cast<std::uint32_t>(renderer.lateEvents());
}
__attribute__((export_name("voice_dropped_events"))) std::uint32_t voice_dropped_events() {
    return static_cast<std::uint32_t>(events.dropped());
}

}  // extern "C"
