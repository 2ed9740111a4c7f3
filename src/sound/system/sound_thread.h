#pragma once
#include <csignal>

namespace tavlik::sound {

// While it lives, the calling thread blocks every asynchronous signal (all but the ones a
// fault raises), so that any thread started meanwhile, by us or by a library, inherits a mask
// that leaves the game's signal handlers to the game's thread. The old mask comes back after.
class AsyncSignalsBlocked {
public:
    AsyncSignalsBlocked();
    ~AsyncSignalsBlocked();
    AsyncSignalsBlocked(const AsyncSignalsBlocked&) = delete;
    AsyncSignalsBlocked& operator=(const AsyncSignalsBlocked&) = delete;

private:
    sigset_t saved_{};
};

}  // namespace tavlik::sound
