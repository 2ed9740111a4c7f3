/*
 * Renders sound by appending blocks of samples, each one stepping the clock over the queue and
 * letting the voice fill in the result. Requests that must wait render blocks until the queue lets
 * them go on.
 */
#include "sim/rendered_sound.h"

#include <algorithm>

#include "sound/offline_waits.h"

namespace tavlik::sim {

void RenderPort::renderBlock(int count) {
    const sound::ToneSchedule schedule = clock.step(queue, count);
    const std::size_t start = samples.size();
    samples.resize(start + static_cast<std::size_t>(count));
    // The span is taken after the resize, which may have moved the samples.
    voice.render(schedule, std::span(samples).subspan(start));
}

void RenderPort::renderTicks(std::uint32_t ticks) {
    // At least one tick is rendered, so a wait for 0 ticks still moves on. The last block may be
    // shorter.
    for (std::int64_t left = clock.samplesForTicks(std::max(ticks, 1u)); left > 0; left -= sound::kBlockSamples) {
        renderBlock(static_cast<int>(std::min<std::int64_t>(left, sound::kBlockSamples)));
    }
}

void RenderPort::enqueue(const sound::QueueEntry& entry) {
    sound::passUntilRoom(queue, [this](std::uint32_t ticks) { renderTicks(ticks); });
    queue.tryPush(entry);
}

void RenderPort::waitForForeground() {
    sound::passUntilForeground(queue, [this](std::uint32_t ticks) { renderTicks(ticks); });
}

void RenderedSound::finish() {
    while (port_.queue.running()) port_.renderBlock();
    port_.renderBlock(sound::SquareVoice::kRampSamples);
}

void RenderedSound::renderSamples(std::size_t count) {
    while (count > 0) {
        const auto block = static_cast<int>(std::min<std::size_t>(count, sound::kBlockSamples));
        port_.renderBlock(block);
        count -= static_cast<std::size_t>(block);
    }
}

}  // namespace tavlik::sim
