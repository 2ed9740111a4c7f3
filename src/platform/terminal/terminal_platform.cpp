#include "platform/terminal/terminal_platform.h"

namespace tavlik::platform {

TerminalPlatform::TerminalPlatform(std::string_view rawCommandLine) : records_(rawCommandLine, systemTime_) {
    console::setTerminationHook(&sound::silenceSoundNow);
    terminal_.setPollListener([this](std::uint64_t, const console::Key& typed) { records_.polled(typed); });
    // A request for a full sound queue sleeps on the terminal and the sound together: what is
    // typed meanwhile is read with its arrival time (so the ESC of a sequence split across
    // reads is no Escape), a resize is drawn at once, and the wait ends as soon as the player
    // makes room.
    tones_ = sound::openSystemSound([this](int wakeFd) { terminal_.waitForEvent(wakeFd); });
}

TerminalPlatform::~TerminalPlatform() { close(); }

void TerminalPlatform::close() {
    tones_->stopSound();
    terminal_.restoreConsole();
}

}  // namespace tavlik::platform
