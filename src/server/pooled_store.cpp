/*
 * Lends pooled connections to store calls, one connection per call, through withConnection.
 * submitOn runs a whole submission as one transaction, so the claim of a name, the game and its
 * daily rank are kept together or not at all. mutex_ guards idle_ and open_, and is not held while
 * the database works.
 */
#include "server/pooled_store.h"

#include <openssl/crypto.h>

namespace tavlik::server {

namespace {

SubmitResult submitOn(Connection& db, const Submission& submission) {
    SubmitResult result;
    db.begin();
    try {
        auto stored = db.tokenHashOf(submission.name);
        bool claimed = false;
        if (!stored) {
            claimed = db.claimName(submission.name, submission.newTokenHash, submission.sentAt);
            // Someone else claimed the name since the first look; their hash now decides.
            if (!claimed) stored = db.tokenHashOf(submission.name);
        }
        if (!claimed) {
            // An empty hash means no token was sent.
            const Outcome refusal = submission.tokenHash.empty()                          ? Outcome::TokenMissing
                                    : !stored || !sameHash(*stored, submission.tokenHash) ? Outcome::TokenWrong
                                                                                          : Outcome::Kept;
            if (refusal != Outcome::Kept) {
                db.rollback();
                return {refusal, 0, false};
            }
        }
        const auto id = db.insertGame(submission);
        if (!id) {
            // This also takes back a name claimed a moment ago, so sending a known recording
            // claims nothing.
            db.rollback();
            return {Outcome::Duplicate, db.gameWithRecording(submission.recordingHash).value_or(0), false};
        }
        result.id = *id;
        result.outcome = claimed ? Outcome::KeptAndClaimed : Outcome::Kept;
        if (!submission.game.daily.empty()) result.ranked = db.rankDaily(submission.name, submission.game.daily, *id);
        db.commit();
    } catch (...) {
        try {
            db.rollback();
        } catch (...) {  // the connection is gone; the pool drops it
        }
        throw;
    }
    return result;
}

}  // namespace

bool sameHash(const std::string& a, const std::string& b) {
    // CRYPTO_memcmp reads the same number of bytes from both, so the lengths are compared first.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

PooledStore::PooledStore(Opener opener, int most) : opener_(std::move(opener)), most_(most) {
    // The first connection makes the tables, and says at once when the database is unusable.
    idle_.push_back(opener_());
    open_ = 1;
}

template <typename Work>
auto PooledStore::withConnection(Work work) -> decltype(work(std::declval<Connection&>())) {
    std::unique_ptr<Connection> connection;
    {
        std::unique_lock lock(mutex_);
        returned_.wait(lock, [&] { return !idle_.empty() || open_ < most_; });
        if (!idle_.empty()) {
            connection = std::move(idle_.back());
            idle_.pop_back();
        } else {
            // The slot is counted under the lock and the connection opened outside it: the pool
            // cannot outgrow most_ meanwhile, and a slow connect does not hold up the others.
            ++open_;
        }
    }
    const auto giveBack = [&](bool keep) {
        std::lock_guard lock(mutex_);
        if (keep && connection) {
            idle_.push_back(std::move(connection));
        } else {
            // Also reached when opener_ threw and there is no connection: the slot must be freed,
            // or after enough such failures callers would wait for good.
            --open_;
        }
        returned_.notify_one();
    };
    try {
        if (!connection) connection = opener_();
        auto result = work(*connection);
        giveBack(true);
        return result;
    } catch (...) {
        // An exception alone does not cost the connection; one that is still healthy goes back to
        // idle_.
        giveBack(connection && connection->healthy());
        throw;
    }
}

SubmitResult PooledStore::submit(const Submission& submission) {
    return withConnection([&](Connection& db) { return submitOn(db, submission); });
}

std::vector<GameRow> PooledStore::dailyBoard(const std::string& date, int most) {
    return withConnection([&](Connection& db) { return db.dailyBoard(date, most); });
}

std::vector<GameRow> PooledStore::allTimeBoard(std::int64_t delay, int most) {
    return withConnection([&](Connection& db) { return db.allTimeBoard(delay, most); });
}

std::optional<GameRow> PooledStore::game(std::int64_t id) {
    return withConnection([&](Connection& db) { return db.game(id); });
}

std::optional<std::string> PooledStore::recording(std::int64_t id) {
    return withConnection([&](Connection& db) { return db.recording(id); });
}

std::vector<std::string> PooledStore::dailyDates(int most) {
    return withConnection([&](Connection& db) { return db.dailyDates(most); });
}

}  // namespace tavlik::server
