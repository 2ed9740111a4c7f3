#pragma once
// What the server proves of a recording it is sent: it plays the game again with the rules, as
// `tavlik --replay` does, and keeps only what that replay reaches.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavlik::server {

struct CheckLimits {
    std::size_t mostBytes = 1 << 20;
    std::uint64_t mostPolls = 1'000'000;
    std::chrono::milliseconds mostCpu{5000};  // of the checking thread
};

// A game the replay reached the recorded end of: what the server keeps and ranks.
struct ProvenGame {
    std::int64_t points = 0;
    std::int64_t mazes = 0;
    std::uint64_t polls = 0;
    std::int32_t delay = 0;  // the delay count, as /D set it
    std::string daily;       // YYYY-MM-DD for a daily game, else empty
};

struct CheckResult {
    std::optional<ProvenGame> game;
    std::string refusal;  // why not, when there is no game
};

CheckResult checkRecording(std::string_view recording, const CheckLimits& limits = {});

}  // namespace tavlik::server
