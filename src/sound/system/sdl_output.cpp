#include "sound/system/sdl_output.h"

#include <SDL.h>

#include <future>
#include <thread>
#include <vector>

#include "sound/sample_clock.h"
#include "sound/system/sound_thread.h"
#include "sound/system/stderr_muffle.h"

namespace tavlik::sound {

namespace {

// SDL keeps its hints and logging state until SDL_Quit, which the audio subsystem's own quit
// does not call: once no subsystem is left, SDL is given back whole.
void quitAudio() {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

}  // namespace

std::unique_ptr<SdlOutput> SdlOutput::open(AudioFollower& follower) {
    const AsyncSignalsBlocked blocked;
    const StderrMuffle muffled;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
    std::unique_ptr<SdlOutput> output(new SdlOutput);
    SDL_AudioSpec wanted{};
    wanted.freq = kSampleRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = kBlockSamples;
    wanted.callback = fill;
    wanted.userdata = &follower;
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts to whatever the device needs.
    output->device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (output->device_ == 0) {
        quitAudio();
        return nullptr;
    }
    SDL_PauseAudioDevice(output->device_, 0);
    return output;
}

bool SdlOutput::close(std::unique_ptr<SdlOutput> output) {
    if (!output) return true;
    const AsyncSignalsBlocked blocked;
    auto closing = std::async(std::launch::async, [device = output->device_] {
        const StderrMuffle muffled;
        SDL_CloseAudioDevice(device);
        quitAudio();
        SDL_TLSCleanup();  // SDL frees a thread's own state only for threads it made
    });
    if (closing.wait_for(kCloseLimit) == std::future_status::ready) return true;
    StderrMuffle::giveBackStderr();
    static auto* const stuck = new std::vector<std::future<void>>;  // never destroyed, never waited
    stuck->push_back(std::move(closing));
    return false;
}

void SdlOutput::fill(void* follower, std::uint8_t* stream, int length) {
    static_cast<AudioFollower*>(follower)->fill(
        std::span(reinterpret_cast<std::int16_t*>(stream), static_cast<std::size_t>(length) / sizeof(std::int16_t)));
}

SdlOpening::SdlOpening(AudioFollower& follower) {
    const AsyncSignalsBlocked blocked;
    std::thread([shared = shared_, &follower] {
        std::unique_ptr<SdlOutput> output = SdlOutput::open(follower);
        SDL_TLSCleanup();  // SDL frees a thread's own state only for threads it made
        std::unique_lock held(shared->mutex);
        shared->done = true;
        if (!shared->abandoned) {
            shared->output = std::move(output);
            return;
        }
        held.unlock();
        SdlOutput::close(std::move(output));
    }).detach();
}

bool SdlOpening::finish() {
    std::unique_lock held(shared_->mutex);
    shared_->abandoned = true;
    if (!shared_->done) return false;
    std::unique_ptr<SdlOutput> output = std::move(shared_->output);
    held.unlock();
    return SdlOutput::close(std::move(output));
}

}  // namespace tavlik::sound
