#pragma once
#include <cstdint>
#include <vector>

#include "sound/note_queue.h"
#include "sound/owned_port.h"
#include "sound/player_port.h"
#include "sound/sample_clock.h"
#include "sound/square_voice.h"
#include "sound/tone_requests.h"

namespace tavlik::sim {

// The player of a RenderedSound: time passes as samples are rendered.
struct RenderPort final : sound::PlayerPort {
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

// Renders requests to samples (48 kHz mono) through the same queue, player and synthesis as
// the audio callback, as fast as it can: a request that has to wait renders the samples
// that pass meanwhile. Used by the tune renderer and the audio tests.
class RenderedSound final : private sound::OwnedPort<RenderPort>, public sound::ToneRequests {
public:
    RenderedSound() : ToneRequests(port_) {}

    // Renders until the player has stopped and the last tone has died away.
    void finish();
    // Renders `count` samples as time passing with no request.
    void renderSamples(std::size_t count);

    const std::vector<std::int16_t>& samples() const { return port_.samples; }
};

}  // namespace tavlik::sim
