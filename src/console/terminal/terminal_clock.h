#pragma once
#include <chrono>

#include "console/console.h"
#include "support/clock.h"

namespace tavlik::console {

// Real time on a terminal: every pause and wait first brings the screen up to date, then
// sleeps on the steady clock (never spins) until something can change, while the console
// reads keys as they arrive, so a lone Escape is told from the start of a sequence by when
// its bytes came.
class TerminalClock final : public support::Clock {
public:
    explicit TerminalClock(Console& console) : console_(console) {}

    void pause(std::int64_t steps) override;
    void waitForKey() override;
    void holdRefresh() override;

private:
    void sleepUntil(Console::TimePoint deadline);

    Console& console_;
};

}  // namespace tavlik::console
