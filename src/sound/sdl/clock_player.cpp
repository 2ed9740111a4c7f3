#include "sound/sdl/clock_player.h"

#include "sound/player_tick.h"

namespace tavlik::sound {

namespace {

constexpr std::chrono::milliseconds kWatchInterval{100};

}  // namespace

ClockPlayer::ClockPlayer(LiveQueue& queue, WatchedOutput* output)
    : queue_(queue), output_(output), thread_([this] { run(); }) {}

ClockPlayer::~ClockPlayer() {
    {
        auto held = queue_.lock();
        stopping_ = true;
    }
    queue_.playerCv().notify_all();
    thread_.join();
}

bool ClockPlayer::ticking() {
    auto held = queue_.lock();
    return output_ == nullptr;
}

std::int64_t ClockPlayer::ticksNow() const {
    return ticksAt(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - origin_).count());
}

void ClockPlayer::run() {
    auto held = queue_.lock();
    // A request may already have started the player before this thread first ran.
    seenStarts_ = queue_.queue().starts();
    ticksDone_ = ticksNow();
    lastProgress_ = Clock::now();
    if (output_ != nullptr) lastBlocks_ = output_->blocksPlayed();
    while (!stopping_) {
        NoteQueue& queue = queue_.queue();
        if (!queue.running()) {
            queue_.playerCv().wait(held, [&] { return stopping_ || queue.running(); });
            lastProgress_ = Clock::now();
            if (output_ != nullptr) lastBlocks_ = output_->blocksPlayed();
            continue;
        }
        if (output_ != nullptr) {
            watchOutput(held);
        } else {
            playTicks(held);
        }
    }
}

void ClockPlayer::watchOutput(std::unique_lock<std::mutex>& held) {
    queue_.playerCv().wait_for(held, kWatchInterval, [&] { return stopping_; });
    const auto now = Clock::now();
    const std::uint64_t blocks = output_->blocksPlayed();
    if (blocks != lastBlocks_) {
        lastBlocks_ = blocks;
        lastProgress_ = now;
    }
    if (output_->deviceStopped() || now - lastProgress_ > kStallLimit) {
        output_->abandon();
        output_ = nullptr;
        seenStarts_ = queue_.queue().starts();
        ticksDone_ = ticksNow();
    }
}

void ClockPlayer::playTicks(std::unique_lock<std::mutex>& held) {
    NoteQueue& queue = queue_.queue();
    if (queue.starts() != seenStarts_) {
        // A start: ticks before it did nothing, the first entry sounds from the next one.
        seenStarts_ = queue.starts();
        ticksDone_ = ticksNow();
    }
    const std::uint32_t ahead =
        queue_.foregroundWaiting() ? queue.ticksToForegroundCheck() : queue.ticksToNextChange();
    const auto wake = origin_ + std::chrono::nanoseconds(nanosOfTick(ticksDone_ + ahead));
    const std::uint64_t events = queue_.playerEvents();
    const bool interrupted = queue_.playerCv().wait_until(
        held, wake, [&] { return stopping_ || queue_.playerEvents() != events; });
    if (interrupted) return;
    const std::int64_t now = ticksNow();
    if (now <= ticksDone_) return;
    const bool changed = queue.advance(static_cast<std::uint64_t>(now - ticksDone_));
    ticksDone_ = now;
    if (changed || queue_.foregroundWaiting()) {
        held.unlock();
        queue_.notifyRequests();
        held.lock();
    }
}

}  // namespace tavlik::sound
