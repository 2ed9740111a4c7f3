#pragma once
// Where the server keeps its names and games: SQLite in one file, or PostgreSQL shared by
// several server processes. Every query is a prepared statement; a game is kept once its
// transaction has committed, and only then does the caller hear so.
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "server/recording_check.h"

namespace tavlik::server {

// The database cannot be reached or written now (it restarts, its disk is full, it is busy):
// nothing was kept, and the client may try again.
class StoreUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Submission {
    std::string name;
    std::string tokenHash;     // the hash of the token the client sent; empty when it sent none
    std::string newTokenHash;  // the hash of the token a name claimed now gets
    std::string recording;
    std::string recordingHash;
    ProvenGame game;
    std::int64_t sentAt = 0;  // seconds since the epoch
};

enum class Outcome { Kept, KeptAndClaimed, Duplicate, TokenMissing, TokenWrong };

struct SubmitResult {
    Outcome outcome = Outcome::Kept;
    std::int64_t id = 0;  // the game's, when kept (or kept before)
    bool ranked = false;  // a daily game: the first of its name on its date
};

struct GameRow {
    std::int64_t id = 0;
    std::string name;
    std::int64_t points = 0;
    std::int64_t mazes = 0;
    std::int64_t polls = 0;
    std::int64_t delay = 0;
    std::string daily;
    std::int64_t sentAt = 0;
};

// One connection to the database, its statements prepared.
class Connection {
public:
    virtual ~Connection() = default;
    virtual void begin() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
    virtual std::optional<std::string> tokenHashOf(const std::string& name) = 0;
    // False when the name is claimed already (by a game sent at the same time).
    virtual bool claimName(const std::string& name, const std::string& tokenHash, std::int64_t at) = 0;
    // The new game's id, or nullopt when its recording was kept before.
    virtual std::optional<std::int64_t> insertGame(const Submission& submission) = 0;
    virtual std::optional<std::int64_t> gameWithRecording(const std::string& recordingHash) = 0;
    // False when the name has a daily for that date already.
    virtual bool rankDaily(const std::string& name, const std::string& date, std::int64_t game) = 0;
    virtual std::vector<GameRow> dailyBoard(const std::string& date, int most) = 0;
    virtual std::vector<GameRow> allTimeBoard(std::int64_t delay, int most) = 0;
    virtual std::optional<GameRow> game(std::int64_t id) = 0;
    virtual std::optional<std::string> recording(std::int64_t id) = 0;
    virtual std::vector<std::string> dailyDates(int most) = 0;
    // Whether the connection still works after a fault (else the pool opens a new one).
    virtual bool healthy() = 0;
};

class Store {
public:
    virtual ~Store() = default;
    virtual SubmitResult submit(const Submission& submission) = 0;
    virtual std::vector<GameRow> dailyBoard(const std::string& date, int most) = 0;
    virtual std::vector<GameRow> allTimeBoard(std::int64_t delay, int most) = 0;
    virtual std::optional<GameRow> game(std::int64_t id) = 0;
    virtual std::optional<std::string> recording(std::int64_t id) = 0;
    virtual std::vector<std::string> dailyDates(int most) = 0;
};

// `database` is "postgresql://…" (or "postgres://…") or a path of an SQLite file.
std::unique_ptr<Store> openStore(const std::string& database, int connections);

}  // namespace tavlik::server
