#include "sound/sdl/live_queue.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace tavlik::sound {

namespace {

int openWakeFd() {
    const int fd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (fd < 0) throw std::system_error(errno, std::generic_category(), "sound: eventfd");
    return fd;
}

}  // namespace

LiveQueue::LiveQueue(WaitHook whileWaiting) : whileWaiting_(std::move(whileWaiting)), wakeFd_(openWakeFd()) {}

LiveQueue::~LiveQueue() { ::close(wakeFd_); }

void LiveQueue::signalPlayer(std::unique_lock<std::mutex>& held, Event event) {
    ++playerEvents_;
    held.unlock();
    playerCv_.notify_all();
    if (event == Event::Start && onStart_) onStart_();
    held.lock();
}

bool LiveQueue::awaitedHolds() const {
    switch (awaiting_) {
    case Awaiting::Room: return !queue_.full();
    case Awaiting::Foreground: return queue_.foregroundReached();
    case Awaiting::Nothing: break;
    }
    return false;
}

bool LiveQueue::tellRequest() {
    if (told_ || !awaitedHolds()) return false;
    told_ = true;
    if (!whileWaiting_) return true;
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(wakeFd_, &one, sizeof one);
    return false;
}

void LiveQueue::drainWake() {
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t read = ::read(wakeFd_, &count, sizeof count);
}

// The real-time form of the offline waits (sound/offline_waits.h): the request starts an idle
// player, then sleeps until the player's thread tells it that the wait can end.
void LiveQueue::waitFor(std::unique_lock<std::mutex>& held, Awaiting what) {
    awaiting_ = what;
    if (what == Awaiting::Foreground) {
        queue_.watchForeground();
        signalPlayer(held, Event::Other);
    }
    while (!awaitedHolds()) {
        if (queue_.startIfWaiting()) {
            signalPlayer(held, Event::Start);
            continue;
        }
        if (whileWaiting_) {
            held.unlock();
            whileWaiting_(wakeFd_);
            held.lock();
        } else {
            requestsCv_.wait(held);
        }
    }
    // What the player has told holds until the request acts on it, so the wait is over once
    // told. The player wrote the descriptor with the lock held: it is readable now, and must
    // not be when the next wait begins.
    if (told_ && whileWaiting_) drainWake();
    told_ = false;
    awaiting_ = Awaiting::Nothing;
}

void LiveQueue::enqueue(const QueueEntry& entry) {
    auto held = lock();
    if (queue_.full()) waitFor(held, Awaiting::Room);
    queue_.tryPush(entry);
}

void LiveQueue::startPlayer() {
    auto held = lock();
    if (queue_.running()) return;
    queue_.start();
    signalPlayer(held, Event::Start);
}

void LiveQueue::waitForForeground() {
    auto held = lock();
    if (queue_.foregroundHolds()) return;
    waitFor(held, Awaiting::Foreground);
}

void LiveQueue::silence() {
    auto held = lock();
    queue_.silence();
    signalPlayer(held, Event::Other);
}

bool LiveQueue::playerRunning() {
    auto held = lock();
    return queue_.running();
}

}  // namespace tavlik::sound
