/*
 * Plays queued tones in simulated time. SimulatedTime calls the observer set up by SimulatedSound,
 * which has the player advance its queue by the ticks passed. A request that must wait takes the
 * same path from the other end: it advances the time, and the observer brings the queue up to
 * date.
 */
#include "sim/simulated_sound.h"

#include <utility>

#include "sound/offline_waits.h"
#include "sound/player_port.h"
#include "sound/player_tick.h"

namespace tavlik::sim {

class SimulatedPlayer final : public sound::PlayerPort {
public:
    // Counting starts at the current tick, so time that passed before the player existed is not
    // played.
    explicit SimulatedPlayer(sim::SimulatedTime& time) : time_(time), ticksDone_(sound::ticksAt(time.nowNanos())) {}

    void catchUp(std::int64_t nowNanos) {
        const std::int64_t target = sound::ticksAt(nowNanos);
        // Several small advances within one tick leave the target unchanged, and the queue stays
        // as it is.
        if (target > ticksDone_) queue_.advance(static_cast<std::uint64_t>(target - ticksDone_));
        ticksDone_ = target;
    }

    void enqueue(const sound::QueueEntry& entry) override {
        sound::passUntilRoom(queue_, [this](std::uint32_t ticks) { advanceTicks(ticks); });
        queue_.tryPush(entry);
        log_.push_back(entry);
        ++queuedInAll_;
    }
    void startPlayer() override { queue_.start(); }
    void waitForForeground() override {
        sound::passUntilForeground(queue_, [this](std::uint32_t ticks) { advanceTicks(ticks); });
    }
    void silence() override { queue_.silence(); }

    const sound::NoteQueue& queue() const { return queue_; }
    const std::vector<sound::QueueEntry>& log() const { return log_; }
    std::vector<sound::QueueEntry> takeLog() { return std::exchange(log_, {}); }
    std::size_t queuedInAll() const { return queuedInAll_; }

private:
    // The simulated time moves on, and its observer catches the player up.
    void advanceTicks(std::uint32_t ticks) { time_.advanceTo(sound::nanosOfTick(ticksDone_ + ticks)); }

    sim::SimulatedTime& time_;
    std::int64_t ticksDone_;
    sound::NoteQueue queue_;
    std::vector<sound::QueueEntry> log_;
    std::size_t queuedInAll_ = 0;
};

// The OwnedPort base is built first, so the player exists when ToneRequests is given a reference
// to it.
SimulatedSound::SimulatedSound(sim::SimulatedTime& time)
    : OwnedPort(std::make_shared<SimulatedPlayer>(time)), ToneRequests(*port_) {
    // A weak pointer, so that the observer neither keeps the player alive nor calls it once it is
    // gone.
    time.addObserver([weak = std::weak_ptr<SimulatedPlayer>(port_)](std::int64_t nowNanos) {
        if (auto player = weak.lock()) player->catchUp(nowNanos);
    });
}

SimulatedSound::~SimulatedSound() = default;

const std::vector<sound::QueueEntry>& SimulatedSound::log() const { return port_->log(); }
std::vector<sound::QueueEntry> SimulatedSound::takeLog() { return port_->takeLog(); }
std::size_t SimulatedSound::queuedInAll() const { return port_->queuedInAll(); }
const sound::NoteQueue& SimulatedSound::queue() const { return port_->queue(); }

}  // namespace tavlik::sim
