/*
 * Runs each check on its caller's own thread, counting callers in and out under one mutex.
 */
#include "server/verify_pool.h"

namespace tavlik::server {

std::optional<CheckResult> VerifyPool::check(std::string_view recording, const CheckLimits& limits) {
    {
        std::unique_lock lock(mutex_);
        if (admitted_ >= most_) return std::nullopt;
        ++admitted_;
        free_.wait(lock, [&] { return running_ < workers_; });
        ++running_;
    }
    // Gives both places back even if the check throws, waking one waiter for the one freed slot.
    struct Leave {
        VerifyPool& pool;
        ~Leave() {
            std::lock_guard lock(pool.mutex_);
            --pool.running_;
            --pool.admitted_;
            pool.free_.notify_one();
        }
    } leave{*this};
    return checkRecording(recording, limits);
}

}  // namespace tavlik::server
