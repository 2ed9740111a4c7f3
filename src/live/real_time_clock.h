#pragma once
#include <chrono>

#include "console/console.h"
#include "support/clock.h"

namespace tavlik::live {

// Real time, for every front end that has it (the terminal, the page): every pause and wait
// first brings the screen up to date, then sleeps on the steady clock (never spins) until
// something can change, while the console reads keys as they arrive, so a lone Escape is
// told from the start of a sequence by when its bytes came.
class RealTimeClock final : public support::Clock {
public:
    explicit RealTimeClock(console::Console& console) : console_(console) {}

    void pause(std::int64_t steps) override;
    void waitForKey() override;
    void holdRefresh() override;

private:
    void sleepUntil(console::Console::TimePoint deadline);

    console::Console& console_;
};

}  // namespace tavlik::live
