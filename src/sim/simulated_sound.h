#pragma once
#include <cstddef>
#include <memory>
#include <vector>

#include "sound/music_settings.h"
#include "sound/note_queue.h"
#include "sound/tone_device.h"
#include "sound/tone_requests.h"
#include "sim/simulated_time.h"

namespace tavlik::sim {

// The ToneDevice of tests and headless runs: the player ticks as the simulated time
// advances, and a request that has to wait advances the time itself, so nothing ever waits
// in real time.
class SimulatedSound final : public sound::ToneDevice {
public:
    explicit SimulatedSound(sim::SimulatedTime& time);
    ~SimulatedSound() override;

    void playTone(std::int16_t frequency, float duration) override;
    void playMusic(std::string_view musicString) override;
    void resetSound() override;
    void stopSound() override;

    // The entries queued since the last takeLog (all of them when it was never called), in
    // order.
    const std::vector<sound::QueueEntry>& log() const;
    // Hands over the entries of log() and forgets them, so that a long run keeps only the
    // entries not yet taken.
    std::vector<sound::QueueEntry> takeLog();
    // How many entries were ever queued, taken ones included.
    std::size_t queuedInAll() const;
    const sound::MusicSettings& settings() const;
    // The queue and player state now.
    const sound::NoteQueue& queue() const;

private:
    class Player;
    std::shared_ptr<Player> player_;  // shared with the time's observer
    sound::ToneRequests requests_;
};

}  // namespace tavlik::sim
