#pragma once
#include <cstddef>
#include <memory>
#include <vector>

#include "sim/simulated_time.h"
#include "sound/note_queue.h"
#include "sound/owned_port.h"
#include "sound/tone_requests.h"

namespace tavlik::sim {

class SimulatedPlayer;

// The ToneDevice of tests and headless runs: the player ticks as the simulated time
// advances, and a request that has to wait advances the time itself, so nothing ever waits
// in real time. The player is shared with the time's observer, which may outlive this.
class SimulatedSound final : private sound::OwnedPort<std::shared_ptr<SimulatedPlayer>>, public sound::ToneRequests {
public:
    explicit SimulatedSound(sim::SimulatedTime& time);
    ~SimulatedSound() override;

    // The entries queued since the last takeLog (all of them when it was never called), in
    // order.
    const std::vector<sound::QueueEntry>& log() const;
    // Hands over the entries of log() and forgets them, so that a long run keeps only the
    // entries not yet taken.
    std::vector<sound::QueueEntry> takeLog();
    // How many entries were ever queued, taken ones included.
    std::size_t queuedInAll() const;
    // The queue and player state now.
    const sound::NoteQueue& queue() const;
};

}  // namespace tavlik::sim
