#include "sound/sdl/system_sound.h"

namespace tavlik::sound {

SystemSound::SystemSound(std::function<void()> whileWaiting)
    : queue_(std::move(whileWaiting)), requests_(queue_), output_(SdlOutput::open(queue_)),
      clock_(std::make_unique<ClockPlayer>(queue_, output_.get())) {}

SystemSound::~SystemSound() {
    queue_.silence();
    clock_.reset();  // it may still be watching the output
    // A stuck driver may still call back late: its output stays, silent, for the rest of
    // the process instead of being freed under it.
    if (output_ && output_->stuck()) SdlOutput::keepForever(std::move(output_));
    output_.reset();
}

std::unique_ptr<SystemSound> openSystemSound(std::function<void()> whileWaiting) {
    return std::make_unique<SystemSound>(std::move(whileWaiting));
}

void silenceSoundNow() noexcept { SdlOutput::silenceAll(); }

}  // namespace tavlik::sound
