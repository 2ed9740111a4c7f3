/*
 * Gives each key a bucket of tokens, topped up from the time since its last call, and takes one
 * token per allowed call. One mutex guards the map.
 */
#include "server/rate_limit.h"

#include <algorithm>

namespace tavlik::server {

bool RateLimit::allow(const std::string& key, Clock::time_point now) {
    if (perSecond_ <= 0) return true;
    std::lock_guard lock(mutex_);
    // Buckets that have filled again say nothing a new one would not: forget them first.
    if (buckets_.size() >= kMostKeys) {
        std::erase_if(buckets_, [&](const auto& entry) {
            const std::chrono::duration<double> idle = now - entry.second.filled;
            return entry.second.tokens + idle.count() * perSecond_ >= burst_;
        });
        // With the map still full every key is refused, known ones too.
        if (buckets_.size() >= kMostKeys) return false;
    }
    auto [found, added] = buckets_.try_emplace(key, Bucket{burst_, now});
    Bucket& bucket = found->second;
    const std::chrono::duration<double> since = now - bucket.filled;
    // At 6 a minute, 20 idle seconds add 2 tokens, never passing `burst_`.
    bucket.tokens = std::min(burst_, bucket.tokens + since.count() * perSecond_);
    bucket.filled = now;
    if (bucket.tokens < 1.0) return false;
    bucket.tokens -= 1.0;
    return true;
}

}  // namespace tavlik::server
