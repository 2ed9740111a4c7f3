/*
 * Plays the note queue through an SDL device whose callback drives the player. An output is opened
 * paused, then started with a queue and a clock player, and stays silent until its take-over;
 * after that each rendered piece steps the queue under its lock and turns the resulting schedule
 * into samples once the lock is free. Detaching must come before the queue and the clock player go
 * away. SDL's own set-up and shut-down run under one process-wide lock.
 */
#include "sound/sdl/sdl_output.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <span>
#include <vector>

#include "sound/sdl/quiet_platform.h"
#include "sound/sdl/sound_thread.h"

namespace tavlik::sound {

namespace {

std::atomic<bool> silencedBySignal{false};
static_assert(std::atomic<bool>::is_always_lock_free, "signal handlers need a lock-free flag");

// SDL's audio set-up and shut-down must not run on two threads at once, and an opening the
// program gave up on may still be inside SDL when an output closes.
std::mutex& sdlAudioLock() {
    static auto* const lock = new std::mutex;  // never destroyed: that thread may outlive exit
    return *lock;
}

void writeSilence(std::int16_t* out, int count) {
    std::memset(out, 0, static_cast<std::size_t>(count) * sizeof(std::int16_t));
}

}  // namespace

void SdlOutput::silenceAll() noexcept { silencedBySignal.store(true, std::memory_order_relaxed); }
void SdlOutput::unsilence() noexcept { silencedBySignal.store(false, std::memory_order_relaxed); }

namespace {

// With SDL's audio lock held.
bool startSdlAudio() {
    // Has to precede the start, or SDL may install SIGINT and SIGTERM handlers of its own.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}

// SDL counts the starts of a subsystem, so the audio system goes down only with the last output or
// hold.
void stopSdlAudio() {
    const std::lock_guard sdl(sdlAudioLock());
    const QuietPlatform quiet;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace

std::unique_ptr<SdlAudioHold> SdlAudioHold::acquire() {
    const std::lock_guard sdl(sdlAudioLock());
    const AsyncSignalsBlocked blocked;
    const QuietPlatform quiet;
    if (!startSdlAudio()) return nullptr;
    return std::unique_ptr<SdlAudioHold>(new SdlAudioHold);
}

SdlAudioHold::~SdlAudioHold() { stopSdlAudio(); }

std::unique_ptr<SdlOutput> SdlOutput::open() {
    const std::lock_guard sdl(sdlAudioLock());
    const AsyncSignalsBlocked blocked;
    const QuietPlatform quiet;
    if (!startSdlAudio()) return nullptr;
    std::unique_ptr<SdlOutput> output(new SdlOutput);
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
        // The start is undone here because the destructor of `output` returns early while device_
        // is 0. It must: the SDL lock is still held and is not recursive.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    return output;
}

SdlOutput::~SdlOutput() {
    if (device_ == 0) return;  // it never opened
    detach();
    const std::lock_guard sdl(sdlAudioLock());
    const QuietPlatform quiet;
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlOutput::start(LiveQueue& queue, ClockPlayer& clock) {
    // No callback runs before the device is unpaused, which takes the device lock.
    queue_ = &queue;
    handOverFrom_ = &clock;
    SDL_PauseAudioDevice(device_, 0);
}

// The callback takes the queue lock while SDL holds the device lock, so a caller that held the
// queue lock here could deadlock.
void SdlOutput::detach() {
    if (device_ == 0 || detached_.load(std::memory_order_acquire)) return;
    // The device lock waits for a callback under way; a driver stuck outside the callback
    // does not hold it.
    SDL_LockAudioDevice(device_);
    detached_.store(true, std::memory_order_release);
    SDL_UnlockAudioDevice(device_);
}

// With no block counted, no callback has finished yet, so the driver may still be starting. A
// stopped device is closed whatever the flags say.
bool SdlOutput::mayBeStuck() const {
    return !deviceStopped() && (abandoned_.load(std::memory_order_acquire) || blocksPlayed() == 0);
}

void SdlOutput::finish(std::unique_ptr<SdlOutput> output) {
    if (!output) return;
    output->detach();
    if (!output->mayBeStuck()) return;                                      // closed as `output` goes
    static auto* const kept = new std::vector<std::unique_ptr<SdlOutput>>;  // never destroyed
    // The callback still has this object's address, so the object must live as long as the open
    // device.
    kept->push_back(std::move(output));
}

void SdlOutput::forgetThread() { SDL_TLSCleanup(); }

bool SdlOutput::deviceStopped() const { return SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED; }

void SdlOutput::fill(void* self, std::uint8_t* stream, int length) {
    auto& output = *static_cast<SdlOutput*>(self);
    const int count = length / static_cast<int>(sizeof(std::int16_t));
    auto* out = reinterpret_cast<std::int16_t*>(stream);
    // The length is in bytes: 2048 make 1024 samples, rendered as two pieces of 512.
    for (int done = 0; done < count; done += kBlockSamples) {
        output.render(out + done, std::min(kBlockSamples, count - done));
    }
    // Counted once per callback, after its samples are written: the third callback is the first to
    // see 2 and take over.
    output.blocks_.fetch_add(1, std::memory_order_release);
}

void SdlOutput::render(std::int16_t* out, int count) {
    if (detached_.load(std::memory_order_acquire)) return writeSilence(out, count);
    ToneSchedule schedule;
    bool tookOver = false;
    bool notify = false;
    {
        auto held = queue_->lock();
        // Read under the queue lock, so that an abandon made with that lock held cannot slip in
        // between this test and the step.
        if (abandoned_.load(std::memory_order_acquire)) {
            held.unlock();
            return writeSilence(out, count);
        }
        if (handOverFrom_ != nullptr) {
            if (blocksPlayed() < kBlocksBeforeTakeOver) {
                held.unlock();
                return writeSilence(out, count);
            }
            handOverFrom_->handOver(*this);
            handOverFrom_ = nullptr;
            tookOver = true;
        }
        schedule = ticks_.step(queue_->queue(), count);
        notify = queue_->tellRequest();
    }
    if (tookOver) queue_->playerCv().notify_all();
    if (notify) queue_->notifyRequest();
    // Tested after the step, so the queue keeps its timing and waiting requests still go on while
    // nothing is heard.
    if (silencedBySignal.load(std::memory_order_relaxed)) return writeSilence(out, count);
    voice_.render(schedule, std::span(out, static_cast<std::size_t>(count)));
}

}  // namespace tavlik::sound
