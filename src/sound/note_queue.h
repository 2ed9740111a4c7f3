#pragma once
#include <array>
#include <cstdint>

#include "sound/queue_entry.h"

namespace tavlik::sound {

// The bounded first-in-first-out note queue and the player that works through it, one
// tick at a time. Plain code: whoever owns it supplies the ticks and any locking.
class NoteQueue {
public:
    static constexpr int kCapacity = 38;  // waiting entries, not counting the one playing

    bool full() const { return count_ == kCapacity; }
    int waiting() const { return count_; }
    // Sounding-kind entries waiting: raised when queued, lowered when the player starts one.
    int soundingWaiting() const { return soundingWaiting_; }
    std::uint16_t ticksLeft() const { return ticksLeft_; }
    bool running() const { return running_; }
    // The frequency sounding now; 0 when silent or stopped.
    std::uint16_t tone() const { return tone_; }
    // How often the player has been started; lets a driver notice a restart it slept through.
    std::uint64_t starts() const { return starts_; }

    // False when full; the entry is then not queued.
    bool tryPush(const QueueEntry& entry);
    // The first entry sounds from the next tick.
    void start();
    // Starts an idle player that has entries waiting, as a waiting request does; true when it
    // did.
    bool startIfWaiting();
    // One player tick. Returns true when it took an entry or stopped the player.
    bool tick();
    // `count` ticks at once. Returns true when any of them took an entry or stopped the player.
    bool advance(std::uint64_t count);
    // Ticks until the next tick that takes an entry or stops the player (0 when stopped).
    std::uint32_t ticksToNextChange() const;
    // Silence, every waiting entry dropped, player stopped.
    void silence();

    // At most one sounding entry waiting and at most one tick left of the one playing.
    bool foregroundHolds() const { return soundingWaiting_ <= 1 && ticksLeft_ <= 1; }
    // Ticks until foregroundHolds() can next become true by the player's work alone.
    std::uint32_t ticksToForegroundCheck() const;
    // A latch for a request waiting on the foreground condition while ticks run in batches:
    // watchForeground() arms it, and it is set by any tick at which the condition held.
    void watchForeground() { foregroundReached_ = foregroundHolds(); }
    bool foregroundReached() const { return foregroundReached_; }

private:
    std::array<QueueEntry, kCapacity> ring_{};
    int head_ = 0;
    int count_ = 0;
    int soundingWaiting_ = 0;
    std::uint16_t ticksLeft_ = 0;
    std::uint16_t tone_ = 0;
    bool running_ = false;
    std::uint64_t starts_ = 0;
    bool foregroundReached_ = false;

    void noteForeground() { foregroundReached_ = foregroundReached_ || foregroundHolds(); }
};

}  // namespace tavlik::sound
