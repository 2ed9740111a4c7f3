#pragma once
// Bounds the replays: at most `workers` run at once, and at most `waiting` more wait their
// turn. A submission that finds no room is told to come back (503) instead of queueing.
#include <condition_variable>
#include <mutex>
#include <optional>

#include "server/recording_check.h"

namespace tavlik::server {

class VerifyPool {
public:
    VerifyPool(int workers, int waiting) : workers_(workers), most_(workers + waiting) {}

    // nullopt when the pool is full.
    std::optional<CheckResult> check(std::string_view recording, const CheckLimits& limits);

private:
    int workers_;
    int most_;
    int admitted_ = 0;
    int running_ = 0;
    std::mutex mutex_;
    std::condition_variable free_;
};

}  // namespace tavlik::server
