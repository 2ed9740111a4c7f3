#pragma once
#include <cstdint>
#include <vector>

#include "sound/note_queue.h"
#include "sound/player_port.h"
#include "sound/sample_clock.h"
#include "sound/square_voice.h"
#include "sound/tone_device.h"
#include "sound/tone_requests.h"

namespace tavlik::sim {

// Renders requests to samples (48 kHz mono) through the same queue, player and synthesis as
// the audio callback, as fast as it can: a request that has to wait renders the samples
// that pass meanwhile. Used by the tune renderer and the audio tests.
class RenderedSound final : public sound::ToneDevice {
public:
    RenderedSound() : requests_(port_) {}

    void playTone(std::int16_t frequency, float duration) override { requests_.playTone(frequency, duration); }
    void playMusic(std::string_view musicString) override { requests_.playMusic(musicString); }
    void resetSound() override { requests_.resetSound(); }
    void stopSound() override { requests_.stopSound(); }

    // Renders until the player has stopped and the last tone has died away.
    void finish();
    // Renders `count` samples as time passing with no request.
    void renderSamples(std::size_t count);

    const std::vector<std::int16_t>& samples() const { return port_.samples; }

private:
    struct Port final : sound::PlayerPort {
        void enqueue(const sound::QueueEntry& entry) override;
        void startPlayer() override { queue.start(); }
        void waitForForeground() override;
        void silence() override { queue.silence(); }
        void renderBlock(int count = sound::kBlockSamples);
        // Renders up to and including the sample where `ticks` more ticks have run.
        void renderTicks(std::uint32_t ticks);

        sound::NoteQueue queue;
        sound::SampleClock clock;
        sound::SquareVoice voice;
        std::vector<std::int16_t> samples;
    };

    Port port_;
    sound::ToneRequests requests_;
};

}  // namespace tavlik::sim
