#include "sound/sdl/system_sound.h"

#include "sound/sdl/quiet_platform.h"
#include "sound/sdl/sdl_output.h"

namespace tavlik::sound {

namespace {

// Runs before the port is built: a silence asked for earlier belongs to an earlier sound.
WaitHook unsilenced(WaitHook hook) {
    SdlOutput::unsilence();
    return hook;
}

}  // namespace

SystemSound::SystemSound(WaitHook whileWaiting)
    : OwnedPort(unsilenced(std::move(whileWaiting))),
      ToneRequests(port_),
      clock_(std::make_unique<ClockPlayer>(port_)),
      keeper_(port_, *clock_) {
    port_.onStart(keeper_.noteRequested());
}

SystemSound::~SystemSound() {
    port_.silence();
    DeviceKeeper::Kept kept = keeper_.giveUp();
    if (kept.output) kept.output->detach();
    clock_.reset();  // it may still be watching the output
    SdlOutput::finish(std::move(kept.output));
    kept.hold.reset();
    // An opening stuck in the audio system may still hold standard error away.
    QuietPlatform::giveBackStderr();
}

SystemSound::Output SystemSound::output() {
    // Asked first: a device playing its first block by now is then seen taking over.
    const Output kept = keeper_.output();
    if (kept != Output::Device) return kept;
    return clock_->ticking() ? Output::Opening : Output::Device;
}

std::unique_ptr<SystemSound> openSystemSound(WaitHook whileWaiting) {
    return std::make_unique<SystemSound>(std::move(whileWaiting));
}

void silenceSoundNow() noexcept { SdlOutput::silenceAll(); }

}  // namespace tavlik::sound
