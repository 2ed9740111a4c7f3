#include "sound/sdl/sound_thread.h"

#include <pthread.h>

#include "support/system/fault_signals.h"

namespace tavlik::sound {

AsyncSignalsBlocked::AsyncSignalsBlocked() {
    sigset_t blocked;
    sigfillset(&blocked);
    // A fault must still reach its handler on the thread that caused it.
    for (const int fault : support::kFaultSignals) sigdelset(&blocked, fault);
    pthread_sigmask(SIG_BLOCK, &blocked, &saved_);
}

AsyncSignalsBlocked::~AsyncSignalsBlocked() { pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }

std::thread startSoundThread(const char* name, std::function<void()> body) {
    const AsyncSignalsBlocked blocked;
    return std::thread([name, body = std::move(body)] {
        pthread_setname_np(pthread_self(), name);
        body();
    });
}

}  // namespace tavlik::sound
