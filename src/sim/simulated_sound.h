#pragma once
#include <cstddef>
#include <vector>

#include "sim/simulated_time.h"
#include "sound/game_player.h"
#include "sound/note_queue.h"
#include "sound/player_host.h"
#include "sound/tone_requests.h"

namespace tavlik::sim {

// The game player's ticks on simulated time: a request that has to wait advances the time
// itself, so nothing ever waits in real time. Each entry queued is logged.
class SimulatedTicks final : public sound::PlayerHost {
public:
    explicit SimulatedTicks(SimulatedTime& time) : time_(time) {}

    std::int64_t ticksNow() override;
    void waitUntilTick(std::int64_t tick) override;
    void stamped(const sound::StampedEvent& event) override;

    const std::vector<sound::QueueEntry>& log() const { return log_; }
    std::vector<sound::QueueEntry> takeLog();
    std::size_t queuedInAll() const { return queuedInAll_; }

private:
    SimulatedTime& time_;
    std::vector<sound::QueueEntry> log_;
    std::size_t queuedInAll_ = 0;
};

// What a SimulatedSound is made of, built before the requests that keep the player.
struct SimulatedSoundParts {
    explicit SimulatedSoundParts(SimulatedTime& time) : ticks(time) {}
    SimulatedTicks ticks;
    sound::GamePlayer player{ticks};
};

// The ToneDevice of tests and headless runs: the game's player on simulated time.
class SimulatedSound final : private SimulatedSoundParts, public sound::ToneRequests {
public:
    explicit SimulatedSound(SimulatedTime& time) : SimulatedSoundParts(time), ToneRequests(player) {}

    // The entries queued since the last takeLog (all of them when it was never called), in
    // order.
    const std::vector<sound::QueueEntry>& log() const { return ticks.log(); }
    // Hands over the entries of log() and forgets them, so that a long run keeps only the
    // entries not yet taken.
    std::vector<sound::QueueEntry> takeLog() { return ticks.takeLog(); }
    // How many entries were ever queued, taken ones included.
    std::size_t queuedInAll() const { return ticks.queuedInAll(); }
    // The queue and player state now.
    const sound::NoteQueue& queue() { return player.queue(); }
};

}  // namespace tavlik::sim
