#include "sound/system/system_sound.h"

#include <thread>

#include "sound/system/pulse_output.h"
#include "sound/system/sdl_output.h"
#include "sound/system/stderr_muffle.h"

namespace tavlik::sound {

std::int64_t SteadyTicks::ticksNow() {
    return ticksAt(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - origin_).count());
}

void SteadyTicks::waitUntilTick(std::int64_t tick) {
    const auto deadline =
        origin_ + std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(nanosOfTick(tick)));
    if (whileWaiting_) {
        whileWaiting_(deadline);
    } else {
        std::this_thread::sleep_until(deadline);
    }
}

SystemSound::SystemSound(WaitHook whileWaiting)
    : SystemSoundParts(std::move(whileWaiting), [this](const StampedEvent& event) { followed(event); }),
      ToneRequests(player) {
    // A silence asked for earlier belongs to an earlier sound.
    AudioFollower::unsilence();
}

SystemSound::~SystemSound() {
    player.silence();
    pulse_.reset();
    if (sdl_ && !sdl_->finish()) static_cast<void>(follower.release());
}

void SystemSound::followed(const StampedEvent& event) {
    follower->events().push(event);
    // A start opens the output; an entry queued behind a playing one wakes it too, in case it
    // went quiet before the entry came.
    if (event.event == SoundEvent::Start) {
        wakeOutput();
    } else if (event.event == SoundEvent::Push && pulse_) {
        pulse_->wake();
    }
}

// The output is opened at the first note, so that the help screen and a fatal report never
// open one; a pulse server that refuses the connection outright gives way to SDL's drivers.
void SystemSound::wakeOutput() {
    if (sdl_) return;
    if (!pulse_) pulse_ = PulseOutput::start(*follower);
    if (pulse_ && !pulse_->refused()) return pulse_->wake();
    pulse_.reset();
    sdl_ = std::make_unique<SdlOpening>(*follower);
}

std::unique_ptr<SystemSound> openSystemSound(WaitHook whileWaiting) {
    return std::make_unique<SystemSound>(std::move(whileWaiting));
}

void silenceSoundNow() noexcept { AudioFollower::silenceAll(); }

}  // namespace tavlik::sound
