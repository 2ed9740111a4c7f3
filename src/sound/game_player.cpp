#include "sound/game_player.h"

#include <algorithm>

namespace tavlik::sound {

namespace {

std::uint32_t ticksUntilForeground(NoteQueue ahead) {
    std::uint32_t ticks = 0;
    ahead.watchForeground();
    for (std::uint32_t step = ahead.ticksToForegroundCheck(); !ahead.foregroundReached() && step > 0;
         step = ahead.ticksToForegroundCheck()) {
        ahead.advance(step);
        ticks += step;
    }
    return ticks;
}

}  // namespace

void GamePlayer::catchUp() {
    const std::int64_t now = host_.ticksNow();
    if (now > ticksDone_) {
        queue_.advance(static_cast<std::uint64_t>(now - ticksDone_));
        ticksDone_ = now;
    }
}

const NoteQueue& GamePlayer::queue() {
    catchUp();
    return queue_;
}

void GamePlayer::startIfWaiting() {
    if (queue_.startIfWaiting()) stamp(SoundEvent::Start);
}

void GamePlayer::letTicksPass(std::uint32_t ticks) {
    host_.waitUntilTick(ticksDone_ + std::max<std::uint32_t>(ticks, 1u));
    catchUp();
}

void GamePlayer::enqueue(const QueueEntry& entry) {
    catchUp();
    while (queue_.full()) {
        startIfWaiting();
        letTicksPass(queue_.ticksToNextChange());
    }
    queue_.tryPush(entry);
    stamp(SoundEvent::Push, entry);
}

void GamePlayer::startPlayer() {
    catchUp();
    if (queue_.running()) return;
    queue_.start();
    stamp(SoundEvent::Start);
}

// Ticks pass in batches (a wait may end late): the latch catches a tick at which the
// condition held even when a later one in the same batch undid it. Each wait sleeps to the
// first tick at which the condition can hold, found on a copy of the queue.
void GamePlayer::waitForForeground() {
    catchUp();
    queue_.watchForeground();
    while (!queue_.foregroundReached()) {
        startIfWaiting();
        letTicksPass(ticksUntilForeground(queue_));
    }
}

void GamePlayer::silence() {
    catchUp();
    queue_.silence();
    stamp(SoundEvent::Silence);
}

}  // namespace tavlik::sound
