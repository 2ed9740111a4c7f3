#pragma once
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

#include "sound/note_queue.h"
#include "sound/player_port.h"

namespace tavlik::sound {

// Runs on the requesting thread while a request waits (for room in a full queue, or for the
// foreground condition), never with the queue locked. It must return once `wakeFd` is
// readable, which the player makes it exactly when the wait can end; it may return earlier
// (for a key or a signal), and is then called again while the wait goes on.
using WaitHook = std::function<void(int wakeFd)>;

// Runs on the requesting thread, never with the queue locked, each time a request starts the
// player.
using StartHook = std::function<void()>;

// The note queue shared between the game thread (requests) and whatever runs the player in
// real time (the audio callback or the clock thread). A waiting request sleeps until the
// player tells it that it can go on, never on a timer; the player side locks the queue only
// briefly (a hook's descriptor is written under the lock, a condition variable notified
// after it).
class LiveQueue final : public PlayerPort {
public:
    // Without a hook a waiting request sleeps on a condition variable.
    explicit LiveQueue(WaitHook whileWaiting);
    ~LiveQueue() override;
    LiveQueue(const LiveQueue&) = delete;
    LiveQueue& operator=(const LiveQueue&) = delete;

    void enqueue(const QueueEntry& entry) override;
    void startPlayer() override;
    void waitForForeground() override;
    void silence() override;

    bool playerRunning();
    // Set before the first request.
    void onStart(StartHook hook) { onStart_ = std::move(hook); }

    // The player side.
    std::unique_lock<std::mutex> lock() { return std::unique_lock(mutex_); }
    NoteQueue& queue() { return queue_; }  // only with the lock held
    // With the lock held, after the player has worked: tells a waiting request that can now
    // go on, once. A hook's wake descriptor is written at once (no allocation, no blocking);
    // a request on the condition variable needs notifyRequest() after unlocking, and then
    // this returns true.
    bool tellRequest();
    void notifyRequest() { requestsCv_.notify_all(); }
    // Wakes the clock thread when the player starts, stops or gains a foreground waiter.
    std::condition_variable& playerCv() { return playerCv_; }
    // Counts what the clock thread must react to at once (start, silence, foreground wait).
    std::uint64_t playerEvents() const { return playerEvents_; }                  // only with the lock held
    bool foregroundWaiting() const { return awaiting_ == Awaiting::Foreground; }  // only with the lock held

private:
    enum class Awaiting { Nothing, Room, Foreground };

    void waitFor(std::unique_lock<std::mutex>& held, Awaiting what);
    bool awaitedHolds() const;
    enum class Event { Start, Other };
    void signalPlayer(std::unique_lock<std::mutex>& held, Event event);
    void drainWake();

    std::mutex mutex_;
    std::condition_variable requestsCv_;
    std::condition_variable playerCv_;
    NoteQueue queue_;
    std::uint64_t playerEvents_ = 0;
    Awaiting awaiting_ = Awaiting::Nothing;
    bool told_ = false;  // the request waiting now has been told to go on
    const WaitHook whileWaiting_;
    StartHook onStart_;
    const int wakeFd_;  // an eventfd, readable while a wake-up is pending
};

}  // namespace tavlik::sound
