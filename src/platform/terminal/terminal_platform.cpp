#include "platform/terminal/terminal_platform.h"

#include <chrono>

namespace tavlik::platform {

TerminalPlatform::TerminalPlatform(RunKeeper& run) : run_(run) {
    console::setTerminationHook(&sound::silenceSoundNow);
    run_.attach(terminal_);
    // A request for a full sound queue sleeps on the terminal until the player's next tick that
    // can end it: what is typed meanwhile is read with its arrival time (so the ESC of a
    // sequence split across reads is no Escape), and a resize is drawn at once.
    tones_ = sound::openSystemSound([this](auto deadline) { terminal_.waitForInput(deadline); });
}

TerminalPlatform::~TerminalPlatform() { close(); }

void TerminalPlatform::holdScreen(double seconds) {
    const auto until =
        std::chrono::steady_clock::now() +
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
    const auto typed = terminal_.keysTypedMeanwhile();
    terminal_.present();
    while (std::chrono::steady_clock::now() < until && terminal_.keysTypedMeanwhile() == typed) {
        terminal_.waitForInput(until);
    }
}

std::string TerminalPlatform::arrowKeysHint() const {
    return arrowKeyStopped_ ? "Tavlik: the arrow keys steer with tavlik --arrows\n" : std::string();
}

void TerminalPlatform::close() {
    tones_->stopSound();
    terminal_.restoreConsole();
}

}  // namespace tavlik::platform
