#pragma once
#include <cstdint>

#include "sound/note_queue.h"
#include "sound/player_host.h"
#include "sound/player_port.h"

namespace tavlik::sound {

// The note queue's player of every front end. It runs on the game's thread, in no thread of
// its own: each request and each wait first catches the player up to the host's ticks, so its
// timing is the host's clock and never an audio output's progress. Every start, entry and
// silence is handed to the host stamped with its tick; an audio output that follows those
// events plays the same queue, tick for tick, a fixed latency later.
class GamePlayer final : public PlayerPort {
public:
    explicit GamePlayer(PlayerHost& host) : host_(host), ticksDone_(host.ticksNow()) {}

    void enqueue(const QueueEntry& entry) override;
    void startPlayer() override;
    void waitForForeground() override;
    void silence() override;

    // The queue caught up to now.
    const NoteQueue& queue();
    // The tick the player has reached (at the last catching up).
    std::int64_t ticksDone() const { return ticksDone_; }

private:
    void catchUp();
    void startIfWaiting();
    void stamp(SoundEvent event, QueueEntry entry = {}) { host_.stamped({ticksDone_, event, entry}); }
    // Lets about `ticks` (at least 1) more ticks pass, then catches up.
    void letTicksPass(std::uint32_t ticks);

    PlayerHost& host_;
    NoteQueue queue_;
    std::int64_t ticksDone_;
};

}  // namespace tavlik::sound
