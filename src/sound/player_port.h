#pragma once
#include "sound/queue_entry.h"

namespace tavlik::sound {

// What tone and music requests need from whatever runs the player: an audio callback, a
// steady-clock thread, simulated time or an offline renderer.
class PlayerPort {
public:
    virtual ~PlayerPort() = default;
    // Queues one entry. While the queue is full: starts the player if it is idle and waits
    // until the player has taken an entry.
    virtual void enqueue(const QueueEntry& entry) = 0;
    virtual void startPlayer() = 0;
    // Waits until the foreground condition holds.
    virtual void waitForForeground() = 0;
    // Silence, queue emptied and player stopped, as one step the player cannot interleave with.
    virtual void silence() = 0;
};

}  // namespace tavlik::sound
