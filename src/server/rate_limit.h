#pragma once
// Submissions allowed per key (a client's address, a name): a bucket of `burst` that fills at
// `perMinute`. Kept in this process only; with several processes each counts its own.
#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace tavlik::server {

class RateLimit {
public:
    using Clock = std::chrono::steady_clock;
    // perMinute 0: no limit.
    RateLimit(double perMinute, double burst) : perSecond_(perMinute / 60.0), burst_(burst) {}

    bool allow(const std::string& key, Clock::time_point now = Clock::now());

private:
    struct Bucket {
        double tokens;
        Clock::time_point filled;
    };
    static constexpr std::size_t kMostKeys = 100000;

    double perSecond_;
    double burst_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace tavlik::server
