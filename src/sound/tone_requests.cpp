/*
 * Checks tone and music requests and passes them to the player as queue entries, with lengths
 * converted from units to ticks. Both kinds read the same play mode, which decides whether they
 * wait for the foreground condition.
 */
#include "sound/tone_requests.h"

#include <algorithm>
#include <cmath>

#include "sound/music_string_reader.h"
#include "support/fatal_error.h"

namespace tavlik::sound {

namespace {

constexpr long kMaxTicks = 65535;
constexpr int kLowestTone = 37;
constexpr int kPitchesOfOctave6[12] = {4186, 4435, 4699, 4978, 5274, 5588, 5920, 6272, 6645, 7040, 7459, 7902};

[[noreturn]] void illegal() { support::fail(support::FatalKind::IllegalFunctionCall, "in the music player"); }

}  // namespace

// 100 units give 150 ticks; 50000 would give 75000 and are held at 65535.
std::uint16_t ticksForUnits(long units) { return static_cast<std::uint16_t>(std::min(units + units / 2, kMaxTicks)); }

std::uint16_t noteFrequency(int octave, int index) {
    const int pitch = kPitchesOfOctave6[index];
    const int shift = 6 - octave;
    // Octave 6 must leave here, as shift - 1 below would be negative. One octave down, 4435 gives
    // 2217 plus the lost bit, 2218.
    if (shift == 0) return static_cast<std::uint16_t>(pitch);
    // Halves round up: add the last bit shifted out.
    return static_cast<std::uint16_t>((pitch >> shift) + ((pitch >> (shift - 1)) & 1));
}

void ToneRequests::playTone(std::int16_t frequency, float duration) {
    if (std::isnan(duration) || duration < 0) illegal();
    if (duration == 0) {
        player_.silence();
        return;
    }
    if (std::nearbyint(duration) > static_cast<float>(kMaxTicks)) illegal();
    // A duration of 1 gives 22 units, so 33 ticks; 0.02 rounds to 0 units and queues nothing.
    const long units = std::min(static_cast<long>(std::nearbyint(22.0f * duration)), kMaxTicks);
    if (units == 0) return;
    if (settings_.mode == PlayMode::Foreground) player_.waitForForeground();
    // Tested after the foreground wait, so a bad frequency fails only then; 0 passes as a silent
    // entry.
    if (frequency < 0 || (frequency > 0 && frequency < kLowestTone)) illegal();
    player_.enqueue(QueueEntry{EntryKind::Sounding, ticksForUnits(units), static_cast<std::uint16_t>(frequency)});
    player_.startPlayer();
}

void ToneRequests::playMusic(std::string_view musicString) {
    if (readMusicString(musicString, settings_, player_)) player_.startPlayer();
    if (settings_.mode == PlayMode::Foreground) player_.waitForForeground();
}

void ToneRequests::resetSound() {
    player_.silence();
    settings_ = MusicSettings{};
}

void ToneRequests::stopSound() { player_.silence(); }

}  // namespace tavlik::sound
