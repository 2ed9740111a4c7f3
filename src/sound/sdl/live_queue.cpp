#include "sound/sdl/live_queue.h"

namespace tavlik::sound {

void LiveQueue::signalPlayer(std::unique_lock<std::mutex>& held) {
    ++playerEvents_;
    held.unlock();
    playerCv_.notify_all();
    held.lock();
}

template <typename Ready>
void LiveQueue::waitUntil(std::unique_lock<std::mutex>& held, Ready ready) {
    while (!ready()) {
        if (queue_.waiting() > 0 && !queue_.running()) {
            queue_.start();
            signalPlayer(held);
            continue;
        }
        held.unlock();
        if (whileWaiting_) whileWaiting_();
        held.lock();
        requestsCv_.wait_for(held, kWaitSlice, ready);
    }
}

void LiveQueue::enqueue(const QueueEntry& entry) {
    auto held = lock();
    waitUntil(held, [&] { return !queue_.full(); });
    queue_.tryPush(entry);
}

void LiveQueue::startPlayer() {
    auto held = lock();
    if (queue_.running()) return;
    queue_.start();
    signalPlayer(held);
}

void LiveQueue::waitForForeground() {
    auto held = lock();
    if (queue_.foregroundHolds()) return;
    ++foregroundWaiters_;
    queue_.watchForeground();
    signalPlayer(held);
    waitUntil(held, [&] { return queue_.foregroundReached(); });
    --foregroundWaiters_;
}

void LiveQueue::silence() {
    auto held = lock();
    queue_.silence();
    signalPlayer(held);
}

bool LiveQueue::playerRunning() {
    auto held = lock();
    return queue_.running();
}

}  // namespace tavlik::sound
