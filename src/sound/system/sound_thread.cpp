#include "sound/system/sound_thread.h"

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

}  // namespace tavlik::sound
