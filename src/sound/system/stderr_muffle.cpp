#include "sound/system/stderr_muffle.h"

#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>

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

// Shared by every StderrMuffle. Never destroyed: a thread stuck in the audio system may
// still leave its StderrMuffle while the program exits.
struct StderrRedirect {
    std::mutex mutex;
    int holders = 0;
    int saved = -1;  // the real standard error while it is redirected
};

StderrRedirect& redirect() {
    static auto* const shared = new StderrRedirect;
    return *shared;
}

void restoreStderr(StderrRedirect& state) {
    if (state.saved < 0) return;
    std::fflush(stderr);
    ::dup2(state.saved, STDERR_FILENO);
    ::close(state.saved);
    state.saved = -1;
}

}  // namespace

StderrMuffle::StderrMuffle() {
    SDL_LogSetOutputFunction(discardSdlLog, nullptr);
    quietAlsa();
    StderrRedirect& state = redirect();
    const std::lock_guard lock(state.mutex);
    if (state.holders++ > 0) return;
    std::fflush(stderr);
    const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (nowhere < 0) return;
    state.saved = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (state.saved >= 0) ::dup2(nowhere, STDERR_FILENO);
    ::close(nowhere);
}

StderrMuffle::~StderrMuffle() {
    StderrRedirect& state = redirect();
    const std::lock_guard lock(state.mutex);
    if (--state.holders == 0) restoreStderr(state);
}

void StderrMuffle::giveBackStderr() {
    StderrRedirect& state = redirect();
    const std::lock_guard lock(state.mutex);
    restoreStderr(state);
}

}  // namespace tavlik::sound
