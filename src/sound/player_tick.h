#pragma once
#include <cstdint>

namespace tavlik::sound {

// The player's tick is 2048 periods of the PC timer clock of 1193180 Hz (about 1.7164 ms).
inline constexpr std::int64_t kTimerHz = 1193180;
inline constexpr std::int64_t kTimerPeriodsPerTick = 2048;
inline constexpr std::int64_t kNanosPerSecond = 1'000'000'000;

// Ticks completed by `nanos` nanoseconds after the tick clock's origin. Split so that the
// products stay inside 64 bits for any run length.
constexpr std::int64_t ticksAt(std::int64_t nanos) {
    constexpr std::int64_t span = kTimerPeriodsPerTick * kNanosPerSecond;  // kTimerHz ticks
    return nanos / span * kTimerHz + nanos % span * kTimerHz / span;
}

// The first nanosecond at which `tick` ticks have completed.
constexpr std::int64_t nanosOfTick(std::int64_t tick) {
    constexpr std::int64_t span = kTimerPeriodsPerTick * kNanosPerSecond;
    const std::int64_t rest = tick % kTimerHz * span;
    return tick / kTimerHz * span + (rest + kTimerHz - 1) / kTimerHz;
}

}  // namespace tavlik::sound
