#include "sound/sdl/clock_player.h"

#include "sound/player_tick.h"
#include "sound/sdl/sound_thread.h"

namespace tavlik::sound {

ClockPlayer::ClockPlayer(LiveQueue& queue, std::chrono::milliseconds resumeLimit)
    : queue_(queue), resumeLimit_(resumeLimit) {
    {
        // Before the thread runs: a request or a hand-over may come first.
        auto held = queue_.lock();
        seenStarts_ = queue_.queue().starts();
        ticksDone_ = ticksBy(Clock::now());
    }
    thread_ = startSoundThread("tavlik-clock", [this] { run(); });
}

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

std::int64_t ClockPlayer::ticksBy(Clock::time_point moment) const {
    return ticksAt(std::chrono::duration_cast<std::chrono::nanoseconds>(moment - origin_).count());
}

void ClockPlayer::catchUp() {
    NoteQueue& queue = queue_.queue();
    const std::int64_t now = ticksBy(Clock::now());
    if (queue.starts() != seenStarts_) {
        // A start: ticks before it did nothing, the first entry sounds from the next one.
        seenStarts_ = queue.starts();
    } else if (now > ticksDone_) {
        queue.advance(static_cast<std::uint64_t>(now - ticksDone_));
    }
    ticksDone_ = now;
}

void ClockPlayer::handOver(WatchedOutput& output) {
    // A start the clock has held for the output is not caught up: it sounds whole from here.
    if (output_ == nullptr) catchUp();
    output_ = &output;
    awaitOutput_ = false;
    lastBlocks_ = output.blocksPlayed();
    lastProgress_ = Clock::now();
}

void ClockPlayer::takeBack(WatchedOutput& output) {
    if (output_ != &output) return;  // it has been given up as stalled already
    release();
    awaitOutput_ = true;
}

void ClockPlayer::release() {
    output_->abandon();
    output_ = nullptr;
    // The clock goes on from this tick, as a start would.
    seenStarts_ = queue_.queue().starts();
    ticksDone_ = ticksBy(Clock::now());
}

void ClockPlayer::run() {
    auto held = queue_.lock();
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

// While the output plays, the thread looks at it once per stall limit, not on every block.
void ClockPlayer::watchOutput(std::unique_lock<std::mutex>& held) {
    const WatchedOutput* const watched = output_;
    queue_.playerCv().wait_until(held, lastProgress_ + kStallLimit, [&] { return stopping_ || output_ != watched; });
    if (stopping_ || output_ != watched) return;
    const auto now = Clock::now();
    const std::uint64_t blocks = output_->blocksPlayed();
    if (blocks != lastBlocks_) {
        lastBlocks_ = blocks;
        lastProgress_ = now;
    }
    if (output_->deviceStopped() || now - lastProgress_ >= kStallLimit) release();
}

bool ClockPlayer::holdStart(std::unique_lock<std::mutex>& held) {
    NoteQueue& queue = queue_.queue();
    if (heldStart_ != queue.starts()) {
        heldStart_ = queue.starts();
        holdUntil_ = Clock::now() + resumeLimit_;
    }
    const bool settled = queue_.playerCv().wait_until(
        held, holdUntil_, [&] { return stopping_ || output_ != nullptr || !queue.running(); });
    if (settled) return true;
    // Too late: the clock plays the start from the tick it was held at, so the game's timing is
    // kept, and the output takes over whenever it comes.
    awaitOutput_ = false;
    seenStarts_ = queue.starts();
    ticksDone_ = ticksBy(holdUntil_ - resumeLimit_);
    return false;
}

void ClockPlayer::playTicks(std::unique_lock<std::mutex>& held) {
    NoteQueue& queue = queue_.queue();
    if (queue.starts() != seenStarts_) {
        if (awaitOutput_ && holdStart(held)) return;
        catchUp();
    }
    const std::uint32_t ahead = queue_.foregroundWaiting() ? queue.ticksToForegroundCheck() : queue.ticksToNextChange();
    const auto wake = origin_ + std::chrono::nanoseconds(nanosOfTick(ticksDone_ + ahead));
    const std::uint64_t events = queue_.playerEvents();
    // An output taking over also ends the wait: from then on its callback runs the ticks.
    const bool interrupted = queue_.playerCv().wait_until(
        held, wake, [&] { return stopping_ || output_ != nullptr || queue_.playerEvents() != events; });
    if (interrupted) return;
    catchUp();
    if (queue_.tellRequest()) {
        held.unlock();
        queue_.notifyRequest();
        held.lock();
    }
}

}  // namespace tavlik::sound
