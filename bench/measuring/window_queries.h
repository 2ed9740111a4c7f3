#pragma once
// How often the game asks the terminal for its window size, traced with strace.
#include <chrono>
#include <optional>

#include "e2e/pty_harness.h"

namespace tavlik::measure {

// TIOCGWINSZ ioctls per second over `length` of the session, the terminal read meanwhile;
// nothing when strace is not installed or may not trace the game.
std::optional<double> windowQueriesPerSecond(e2e::PtySession& session, std::chrono::milliseconds length);

}  // namespace tavlik::measure
