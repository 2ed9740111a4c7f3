// Music strings and tones over the game's own reader, note queue and player on simulated time.
// A request is read or rejected with "Illegal function call"; the queue never overflows, a
// foreground request returns only once the player has caught up, and the player always plays
// out what was queued and stops.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "sim/simulated_sound.h"
#include "sim/simulated_time.h"
#include "sound/player_tick.h"
#include "support/fatal_error.h"

#include "check.h"

namespace {

using namespace tavlik;
using fuzz::check;

// Requests are lines. A line starting with byte 1 is a tone (frequency int16, duration float,
// the bytes as they come), 2 resets the sound, 3 stops it, 4 lets time pass; any other line is
// a music string.
void play(std::string_view line, sim::SimulatedSound& sound, sim::SimulatedTime& time) {
    const char kind = line.empty() ? '\0' : line.front();
    if (kind == 1 && line.size() >= 7) {
        std::int16_t frequency = 0;
        float duration = 0;
        std::memcpy(&frequency, line.data() + 1, sizeof frequency);
        std::memcpy(&duration, line.data() + 3, sizeof duration);
        sound.playTone(frequency, duration);
    } else if (kind == 2) {
        sound.resetSound();
    } else if (kind == 3) {
        sound.stopSound();
    } else if (kind == 4 && line.size() >= 2) {
        time.advanceBy(static_cast<std::int64_t>(static_cast<unsigned char>(line[1])) * 1'000'000);
    } else {
        sound.playMusic(line);
        if (sound.settings().mode == sound::PlayMode::Foreground) {
            check(sound.queue().foregroundHolds(), "a foreground request returned before the player caught up");
        }
    }
    check(sound.queue().waiting() <= sound::NoteQueue::kCapacity, "the queue overflowed");
}

void checkEntries(const sim::SimulatedSound& sound) {
    for (const auto& entry : sound.log()) {
        check(entry.ticks >= 1, "an entry of no ticks");
        check(entry.kind == sound::EntryKind::Sounding || entry.frequency == 0, "a gap with a tone");
    }
}

// Lets the player work through the queue; it must stop once the queue is empty.
void playOut(sim::SimulatedSound& sound, sim::SimulatedTime& time) {
    for (int change = 0; change <= sound::NoteQueue::kCapacity + 2 && sound.queue().running(); ++change) {
        time.advanceBy(sound::nanosOfTick(sound.queue().ticksToNextChange() + 1));
    }
    check(!sound.queue().running() && sound.queue().waiting() == 0, "the player did not play out and stop");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    sim::SimulatedTime time;
    sim::SimulatedSound sound(time);
    try {
        while (!text.empty()) {
            const std::size_t end = text.find('\n');
            play(text.substr(0, end), sound, time);
            text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        }
    } catch (const support::FatalError& error) {
        check(error.kind() == support::FatalKind::IllegalFunctionCall,
              "a fatal error other than Illegal function call");
        sound.stopSound();  // as the game does before its report
    }
    checkEntries(sound);
    playOut(sound, time);
    return 0;
}
