#include "sound/sdl/sdl_output.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <span>
#include <vector>

#include "sound/sdl/quiet_platform.h"

namespace tavlik::sound {

namespace {

std::atomic<bool> silencedBySignal{false};
static_assert(std::atomic<bool>::is_always_lock_free, "signal handlers need a lock-free flag");

}  // namespace

void SdlOutput::silenceAll() noexcept { silencedBySignal.store(true, std::memory_order_relaxed); }

std::unique_ptr<SdlOutput> SdlOutput::open(LiveQueue& queue) {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    const QuietPlatform quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
    std::unique_ptr<SdlOutput> output(new SdlOutput(queue));
    SDL_AudioSpec wanted{};
    wanted.freq = kSampleRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = kBlockSamples;
    wanted.callback = fill;
    wanted.userdata = output.get();
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts to whatever the device needs.
    output->device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (output->device_ == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    silencedBySignal.store(false, std::memory_order_relaxed);
    SDL_PauseAudioDevice(output->device_, 0);
    return output;
}

SdlOutput::~SdlOutput() {
    closing_.store(true, std::memory_order_release);
    // Closing a stuck device would wait for the driver, perhaps for ever.
    if (stuck()) return;
    const QuietPlatform quiet;
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlOutput::keepForever(std::unique_ptr<SdlOutput> output) {
    static auto* const kept = new std::vector<std::unique_ptr<SdlOutput>>;  // never destroyed
    kept->push_back(std::move(output));
}

bool SdlOutput::deviceStopped() const { return SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED; }

void SdlOutput::fill(void* self, std::uint8_t* stream, int length) {
    auto& output = *static_cast<SdlOutput*>(self);
    const int count = length / static_cast<int>(sizeof(std::int16_t));
    auto* out = reinterpret_cast<std::int16_t*>(stream);
    for (int done = 0; done < count; done += kBlockSamples) {
        output.render(out + done, std::min(kBlockSamples, count - done));
    }
    output.blocks_.fetch_add(1, std::memory_order_release);
}

void SdlOutput::render(std::int16_t* out, int count) {
    ToneSchedule schedule;
    bool foregroundWaiting = false;
    {
        auto held = queue_.lock();
        if (abandoned_.load(std::memory_order_acquire)) {
            held.unlock();
            std::memset(out, 0, static_cast<std::size_t>(count) * sizeof(std::int16_t));
            return;
        }
        schedule = clock_.step(queue_.queue(), count);
        foregroundWaiting = queue_.foregroundWaiting();
    }
    if (schedule.changeCount > 0 || foregroundWaiting) queue_.notifyRequests();
    if (closing_.load(std::memory_order_acquire) || silencedBySignal.load(std::memory_order_relaxed)) {
        std::memset(out, 0, static_cast<std::size_t>(count) * sizeof(std::int16_t));
        return;
    }
    voice_.render(schedule, std::span(out, static_cast<std::size_t>(count)));
}

}  // namespace tavlik::sound
