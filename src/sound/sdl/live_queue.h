#pragma once
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

#include "sound/note_queue.h"
#include "sound/player_port.h"

namespace tavlik::sound {

// The note queue shared between the game thread (requests) and whatever runs the player in
// real time (the audio callback or the clock thread). Requests wait on it without spinning;
// the player side locks it briefly and tells waiters after unlocking.
class LiveQueue final : public PlayerPort {
public:
    // `whileWaiting` runs on the requesting thread each time a request is about to wait,
    // never with the queue locked.
    explicit LiveQueue(std::function<void()> whileWaiting) : whileWaiting_(std::move(whileWaiting)) {}

    void enqueue(const QueueEntry& entry) override;
    void startPlayer() override;
    void waitForForeground() override;
    void silence() override;

    bool playerRunning();

    // The player side.
    std::unique_lock<std::mutex> lock() { return std::unique_lock(mutex_); }
    NoteQueue& queue() { return queue_; }  // only with the lock held
    // Waiting requests re-check the queue. Call without the lock.
    void notifyRequests() { requestsCv_.notify_all(); }
    // Wakes the clock thread when the player starts, stops or gains a foreground waiter.
    std::condition_variable& playerCv() { return playerCv_; }
    // Counts what the clock thread must react to at once (start, silence, foreground wait).
    std::uint64_t playerEvents() const { return playerEvents_; }  // only with the lock held
    bool foregroundWaiting() const { return foregroundWaiters_ > 0; }  // only with the lock held

private:
    // How long a request waits before giving the program another turn of whileWaiting.
    static constexpr std::chrono::milliseconds kWaitSlice{16};

    template <typename Ready>
    void waitUntil(std::unique_lock<std::mutex>& held, Ready ready);
    void signalPlayer(std::unique_lock<std::mutex>& held);

    std::mutex mutex_;
    std::condition_variable requestsCv_;
    std::condition_variable playerCv_;
    NoteQueue queue_;
    std::uint64_t playerEvents_ = 0;
    int foregroundWaiters_ = 0;
    std::function<void()> whileWaiting_;
};

}  // namespace tavlik::sound
