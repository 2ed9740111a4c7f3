#include "sound/sdl/device_keeper.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "sound/sdl/sound_thread.h"

namespace tavlik::sound {

// The thread touches the queue and the clock player only with `mutex` held while the device is
// wanted, which giveUp() ends under the same lock before either goes away. Lock order: `mutex`,
// then the queue's.
struct DeviceKeeper::Shared {
    std::mutex mutex;
    std::condition_variable wake;
    bool wanted = true;
    std::uint64_t requests = 0;  // starts of the player so far
    SoundOutput state = SoundOutput::Idle;
    std::unique_ptr<SdlAudioHold> hold;
    std::unique_ptr<SdlOutput> output;  // while started

    // The thread's body.
    void keep(LiveQueue& queue, ClockPlayer& clock);

private:
    using Lock = std::unique_lock<std::mutex>;

    // Opens the device, the audio system too if it is not up, without the lock held.
    std::unique_ptr<SdlOutput> open(Lock& held);
    // Waits after a failed opening; true when notes still want the device.
    bool backOff(Lock& held, LiveQueue& queue, int failures);
    // Watches the started device until it has been silent a while (true: closed) or is gone
    // for good (false).
    bool playUntilSilent(Lock& held, LiveQueue& queue, ClockPlayer& clock);
    // Runs `work` with the lock released.
    template <class Work>
    void unlocked(Lock& held, Work work) {
        held.unlock();
        work();
        held.lock();
    }

    std::uint64_t seen_ = 0;  // the requests answered
    std::chrono::steady_clock::duration openingTook_{};
};

void DeviceKeeper::Shared::keep(LiveQueue& queue, ClockPlayer& clock) {
    Lock held(mutex);
    int failures = 0;
    bool retry = false;
    while (wanted) {
        wake.wait(held, [&] { return !wanted || retry || requests != seen_; });
        if (!wanted) break;
        seen_ = requests;
        state = SoundOutput::Opening;
        std::unique_ptr<SdlOutput> started = open(held);
        if (!wanted) {
            unlocked(held, [&] { started.reset(); });
            break;
        }
        if (!started) {
            {
                auto queueHeld = queue.lock();
                clock.expectNoOutput();
            }
            if (++failures == kAttempts) {
                state = SoundOutput::Clock;
                break;
            }
            retry = backOff(held, queue, failures);
            if (!retry && wanted) state = SoundOutput::Idle;
            continue;
        }
        failures = 0;
        retry = false;
        started->start(queue, clock);
        output = std::move(started);
        state = SoundOutput::Device;
        if (!playUntilSilent(held, queue, clock)) break;
    }
    held.unlock();
    SdlOutput::forgetThread();
}

std::unique_ptr<SdlOutput> DeviceKeeper::Shared::open(Lock& held) {
    std::unique_ptr<SdlAudioHold> system = std::move(hold);
    std::unique_ptr<SdlOutput> opened;
    unlocked(held, [&] {
        const auto start = std::chrono::steady_clock::now();
        if (!system) system = SdlAudioHold::acquire();
        if (system) opened = SdlOutput::open();
        openingTook_ = std::chrono::steady_clock::now() - start;
        // A failed opening starts the audio system afresh next time, so that a sound server
        // that has come up meanwhile is found.
        if (!opened) system.reset();
    });
    if (wanted) {
        hold = std::move(system);
        return opened;
    }
    // Given up meanwhile: nothing of it was ever used.
    unlocked(held, [&] {
        opened.reset();
        system.reset();
    });
    return nullptr;
}

bool DeviceKeeper::Shared::backOff(Lock& held, LiveQueue& queue, int failures) {
    wake.wait_for(held, kFirstRetry * (1 << (failures - 1)), [&] { return !wanted; });
    if (!wanted) return false;
    if (requests != seen_) return true;
    return queue.playerRunning();
}

bool DeviceKeeper::Shared::playUntilSilent(Lock& held, LiveQueue& queue, ClockPlayer& clock) {
    using Clock = std::chrono::steady_clock;
    // Each opening connects to the sound server anew, and the notes requested meanwhile are
    // lost: a device that was slow to open is kept through a longer silence.
    const Clock::duration keepOpen = std::max<Clock::duration>(kIdleCheck, kSilenceToOpening * openingTook_);
    bool silent = false;  // at the last look, and since then nothing started
    Clock::time_point silentSince{};
    std::uint64_t startsThen = 0;
    for (;;) {
        wake.wait_for(held, kIdleCheck, [&] { return !wanted; });
        if (!wanted) return false;
        if (output->abandoned()) {
            // The clock gave it up as stopped or stalled: it plays for good.
            state = SoundOutput::Clock;
            std::unique_ptr<SdlOutput> stalled = std::move(output);
            unlocked(held, [&] { SdlOutput::finish(std::move(stalled)); });
            return false;
        }
        auto queueHeld = queue.lock();
        const NoteQueue& notes = queue.queue();
        if (notes.running() || (silent && notes.starts() != startsThen)) {
            silent = false;
            continue;
        }
        if (!silent) {
            silent = true;
            silentSince = Clock::now();
            startsThen = notes.starts();
        }
        if (Clock::now() - silentSince < keepOpen) continue;
        clock.takeBack(*output);
        queueHeld.unlock();
        output->detach();
        // A request from here on opens the device again.
        seen_ = requests;
        state = SoundOutput::Idle;
        std::unique_ptr<SdlOutput> closing = std::move(output);
        // Closing waits on the sound server, which may have stalled: the audio system is held
        // here meanwhile, so that the program's end never waits on the close.
        std::unique_ptr<SdlAudioHold> system = std::move(hold);
        unlocked(held, [&] { closing.reset(); });
        if (wanted) {
            hold = std::move(system);
        } else {
            unlocked(held, [&] { system.reset(); });
        }
        return true;
    }
}

DeviceKeeper::DeviceKeeper(LiveQueue& queue, ClockPlayer& clock) : shared_(std::make_shared<Shared>()) {
    startSoundThread("tavlik-device", [shared = shared_, &queue, &clock] { shared->keep(queue, clock); }).detach();
}

StartHook DeviceKeeper::noteRequested() {
    return [shared = shared_] {
        bool opens = false;
        {
            const std::lock_guard lock(shared->mutex);
            ++shared->requests;
            if (shared->state == SoundOutput::Idle) {
                shared->state = SoundOutput::Opening;
                opens = true;
            }
        }
        if (opens) shared->wake.notify_all();
    };
}

SoundOutput DeviceKeeper::output() {
    const std::lock_guard lock(shared_->mutex);
    if (shared_->state == SoundOutput::Device && shared_->output && shared_->output->abandoned()) {
        return SoundOutput::Clock;
    }
    return shared_->state;
}

DeviceKeeper::Kept DeviceKeeper::giveUp() {
    Kept kept;
    {
        const std::lock_guard lock(shared_->mutex);
        shared_->wanted = false;
        kept.output = std::move(shared_->output);
        kept.hold = std::move(shared_->hold);
    }
    shared_->wake.notify_all();
    return kept;
}

}  // namespace tavlik::sound
