#include "sound/sdl/device_opening.h"

#include <mutex>

#include "sound/sdl/sound_thread.h"

namespace tavlik::sound {

namespace {
using Clock = std::chrono::steady_clock;
}  // namespace

struct DeviceOpening::Shared {
    std::mutex mutex;
    bool wanted = true;  // false once the device opened too late, failed or was given up
    Clock::time_point readyBy;
    std::unique_ptr<SdlOutput> output;  // once started
};

DeviceOpening::DeviceOpening(LiveQueue& queue, ClockPlayer& clock, std::chrono::milliseconds patience)
    : shared_(std::make_shared<Shared>()) {
    shared_->readyBy = Clock::now() + patience;
    // The thread touches the queue and the clock player only while the device is wanted,
    // which giveUp() ends under the same lock before either goes away.
    startSoundThread("tavlik-open", [shared = shared_, &queue, &clock] {
        std::unique_ptr<SdlOutput> output = SdlOutput::open();
        std::unique_lock lock(shared->mutex);
        if (output && shared->wanted && Clock::now() <= shared->readyBy) {
            output->start(queue, clock);
            shared->output = std::move(output);
        } else {
            shared->wanted = false;
            lock.unlock();
            output.reset();  // it never played: closing it touches nothing of the program's
        }
        SdlOutput::forgetThread();
    }).detach();
}

bool DeviceOpening::pending() {
    const std::lock_guard lock(shared_->mutex);
    if (shared_->output) return shared_->output->blocksPlayed() == 0;
    if (Clock::now() > shared_->readyBy) shared_->wanted = false;
    return shared_->wanted;
}

std::unique_ptr<SdlOutput> DeviceOpening::giveUp() {
    const std::lock_guard lock(shared_->mutex);
    shared_->wanted = false;
    return std::move(shared_->output);
}

}  // namespace tavlik::sound
