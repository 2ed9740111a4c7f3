#pragma once
#include <chrono>
#include <cstdint>

namespace tavlik::console {

// The display refreshes 60 times a second; the screen is brought up to date at most once in
// each of these slots, which every part of the program counts from the same epoch.
inline constexpr std::chrono::nanoseconds kRefreshPeriod{1'000'000'000 / 60};

inline std::int64_t refreshSlot(std::chrono::steady_clock::time_point when) {
    return when.time_since_epoch() / kRefreshPeriod;
}

inline std::chrono::steady_clock::time_point nextRefreshSlot(std::chrono::steady_clock::time_point when) {
    return std::chrono::steady_clock::time_point((refreshSlot(when) + 1) * kRefreshPeriod);
}

}  // namespace tavlik::console
