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

SystemSound::SystemSound(WaitHook whileWaiting, std::chrono::milliseconds patience)
    : OwnedPort(unsilenced(std::move(whileWaiting))),
      ToneRequests(port_),
      clock_(std::make_unique<ClockPlayer>(port_)),
      opening_(port_, *clock_, patience) {}

SystemSound::~SystemSound() {
    port_.silence();
    std::unique_ptr<SdlOutput> output = opening_.giveUp();
    if (output) output->detach();
    clock_.reset();  // it may still be watching the output
    SdlOutput::finish(std::move(output));
    // An opening stuck in the audio system may still hold standard error away.
    QuietPlatform::giveBackStderr();
}

SystemSound::Output SystemSound::output() {
    // Asked first: a device playing its first block by now is then seen taking over.
    const bool pending = opening_.pending();
    if (!clock_->ticking()) return Output::Device;
    return pending ? Output::Opening : Output::Clock;
}

std::unique_ptr<SystemSound> openSystemSound(WaitHook whileWaiting) {
    return std::make_unique<SystemSound>(std::move(whileWaiting));
}

void silenceSoundNow() noexcept { SdlOutput::silenceAll(); }

}  // namespace tavlik::sound
