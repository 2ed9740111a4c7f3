#include "sound/sdl/quiet_platform.h"

#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace tavlik::sound {

namespace {

void discardSdlLog(void*, int, SDL_LogPriority, const char*) {}

// ALSA's error handler type, declared here so that its headers are not needed.
using AlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
using AlsaSetErrorHandler = int (*)(AlsaErrorHandler);

void discardAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

void quietAlsa() {
    // The library stays loaded for the program's life, so the handler stays in place; SDL
    // loads the same library when it uses ALSA.
    static void* const alsa = dlopen("libasound.so.2", RTLD_LAZY);
    if (alsa == nullptr) return;
    if (auto set = reinterpret_cast<AlsaSetErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) {
        set(discardAlsaMessage);
    }
}

}  // namespace

QuietPlatform::QuietPlatform() {
    SDL_LogSetOutputFunction(discardSdlLog, nullptr);
    quietAlsa();
    std::fflush(stderr);
    const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (nowhere < 0) return;
    savedStderr_ = ::dup(STDERR_FILENO);
    if (savedStderr_ >= 0) ::dup2(nowhere, STDERR_FILENO);
    ::close(nowhere);
}

QuietPlatform::~QuietPlatform() {
    if (savedStderr_ < 0) return;
    std::fflush(stderr);
    ::dup2(savedStderr_, STDERR_FILENO);
    ::close(savedStderr_);
}

}  // namespace tavlik::sound
