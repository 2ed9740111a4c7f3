/*
 * Keeps waiting entries in a ring and plays them by counting ticks down. Callers push entries and
 * start the player, then drive it with tick() or advance() until it finds the queue empty and
 * stops. Both also set the foreground latch as they go.
 */
#include "sound/note_queue.h"

#include <algorithm>

namespace tavlik::sound {

bool NoteQueue::tryPush(const QueueEntry& entry) {
    if (full()) return false;
    ring_[static_cast<std::size_t>((head_ + count_) % kCapacity)] = entry;
    ++count_;
    if (entry.kind == EntryKind::Sounding) ++soundingWaiting_;
    return true;
}

void NoteQueue::start() {
    if (running_) return;
    running_ = true;
    ++starts_;
}

bool NoteQueue::startIfWaiting() {
    if (running_ || count_ == 0) return false;
    start();
    return true;
}

bool NoteQueue::tick() {
    if (!running_) return false;
    // The tick that ends one entry also takes the next, so 3 ticks last exactly 3; an entry of 0
    // ticks still lasts one.
    if (ticksLeft_ > 0 && --ticksLeft_ > 0) {
        noteForeground();
        return false;
    }
    if (count_ == 0) {
        running_ = false;
        tone_ = 0;
        noteForeground();
        return true;
    }
    const QueueEntry& entry = ring_[static_cast<std::size_t>(head_)];
    head_ = (head_ + 1) % kCapacity;
    --count_;
    if (entry.kind == EntryKind::Sounding) --soundingWaiting_;
    tone_ = entry.frequency;
    ticksLeft_ = entry.ticks;
    noteForeground();
    return true;
}

bool NoteQueue::advance(std::uint64_t count) {
    bool changed = false;
    while (count > 0 && running_) {
        if (ticksLeft_ > 1) {
            // Stops one tick short of the entry's end, leaving the change to tick(): with 5 left
            // and a count of 10, it skips 4.
            const auto skip = std::min<std::uint64_t>(count, ticksLeft_ - 1u);
            ticksLeft_ = static_cast<std::uint16_t>(ticksLeft_ - skip);
            count -= skip;
            noteForeground();
            continue;
        }
        changed = tick() || changed;
        --count;
    }
    return changed;
}

std::uint32_t NoteQueue::ticksToNextChange() const {
    if (!running_) return 0;
    return std::max<std::uint32_t>(ticksLeft_, 1u);
}

std::uint32_t NoteQueue::ticksToForegroundCheck() const {
    if (!running_) return 0;
    // The condition already holds with one tick left, so 5 left means 4 to wait.
    if (soundingWaiting_ <= 1 && ticksLeft_ > 1) return ticksLeft_ - 1u;
    return ticksToNextChange();
}

void NoteQueue::silence() {
    head_ = 0;
    count_ = 0;
    soundingWaiting_ = 0;
    ticksLeft_ = 0;
    tone_ = 0;
    running_ = false;
    // An emptied queue meets the foreground condition. starts_ is kept, so the next start still
    // differs from the last one seen.
    foregroundReached_ = true;
}

}  // namespace tavlik::sound
