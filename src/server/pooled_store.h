#pragma once
// A Store over a bounded pool of connections, opened as they are needed and dropped when a
// fault leaves one unusable (a database that restarted is reached again by a new one).
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "server/store.h"

namespace tavlik::server {

class PooledStore final : public Store {
public:
    using Opener = std::function<std::unique_ptr<Connection>()>;
    PooledStore(Opener opener, int most);

    SubmitResult submit(const Submission& submission) override;
    std::vector<GameRow> dailyBoard(const std::string& date, int most) override;
    std::vector<GameRow> allTimeBoard(std::int64_t delay, int most) override;
    std::optional<GameRow> game(std::int64_t id) override;
    std::optional<std::string> recording(std::int64_t id) override;
    std::vector<std::string> dailyDates(int most) override;

private:
    template <typename Work>
    auto withConnection(Work work) -> decltype(work(std::declval<Connection&>()));

    Opener opener_;
    int most_;
    int open_ = 0;
    std::mutex mutex_;
    std::condition_variable returned_;
    std::vector<std::unique_ptr<Connection>> idle_;
};

// Two hashes compared in time that does not depend on where they differ.
bool sameHash(const std::string& a, const std::string& b);

}  // namespace tavlik::server
