/*
 * Keeps names, games and daily firsts in an SQLite file behind the `Connection` interface. Each
 * query method fetches a prepared statement from a cache by its SQL text, binds values, steps
 * through the rows, and resets it through `Using`. Faults found in preparing, stepping or
 * executing become `StoreUnavailable`. Transactions belong to the caller, who pairs `begin` with
 * `commit` or `rollback`.
 */
#include "server/sqlite_connection.h"

#include <sqlite3.h>

#include <map>

namespace tavlik::server {

namespace {

// Run at every opening, so each statement must do nothing when its table or index exists; a
// changed column here does not alter an existing table. The UNIQUE hash and the key (name, day)
// are what the inserts below rely on to turn repeats away.
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS names (
  name TEXT PRIMARY KEY,
  token_hash TEXT NOT NULL,
  claimed INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS games (
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL REFERENCES names (name),
  recording_hash TEXT NOT NULL UNIQUE,
  recording TEXT NOT NULL,
  points INTEGER NOT NULL,
  mazes INTEGER NOT NULL,
  polls INTEGER NOT NULL,
  delay INTEGER NOT NULL,
  daily TEXT,
  sent INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS games_by_delay ON games (delay, points DESC);
CREATE TABLE IF NOT EXISTS daily_firsts (
  name TEXT NOT NULL REFERENCES names (name),
  day TEXT NOT NULL,
  game INTEGER NOT NULL REFERENCES games (id),
  PRIMARY KEY (name, day));
CREATE INDEX IF NOT EXISTS daily_firsts_by_day ON daily_firsts (day);
)";

// The order is the one `rows` reads by position; change both together. Queries using it must call
// the games table `g`. A game that is not daily has NULL there, read as empty text.
constexpr const char* kRowColumns = "g.id, g.name, g.points, g.mazes, g.polls, g.delay, coalesce(g.daily, ''), g.sent";

// Owns one prepared statement. Parameters count from 1, columns from 0.
class Statement {
public:
    Statement(sqlite3* db, const std::string& sql) : db_(db) {
        if (sqlite3_prepare_v3(db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &statement_, nullptr) != SQLITE_OK) {
            throw StoreUnavailable(std::string("SQLite: ") + sqlite3_errmsg(db));
        }
    }
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int index, const std::string& text) {
        // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's string may go before the
        // statement is stepped.
        sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& bind(int index, std::int64_t value) {
        sqlite3_bind_int64(statement_, index, value);
        return *this;
    }
    // True while a row is there; throws on a fault.
    bool step() {
        const int status = sqlite3_step(statement_);
        if (status == SQLITE_ROW) return true;
        if (status == SQLITE_DONE) return false;
        throw StoreUnavailable(std::string("SQLite: ") + sqlite3_errmsg(db_));
    }
    void reset() {
        // A SELECT left before its last row would keep its read transaction open. Clearing the
        // bindings also keeps old values out of the next use.
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    std::int64_t integer(int column) { return sqlite3_column_int64(statement_, column); }
    std::string text(int column) {
        // The text is asked for before its length, since fetching it may convert the value and
        // change the byte count. NULL becomes an empty string.
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
        return bytes == nullptr
                   ? std::string()
                   : std::string(bytes, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)));
    }

private:
    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
};

// Resets the statement however its use ends.
struct Using {
    explicit Using(Statement& s) : statement(s) {}
    ~Using() { statement.reset(); }
    // A copy would reset the statement a second time, perhaps during its next use.
    Using(const Using&) = delete;
    Using& operator=(const Using&) = delete;
    Statement& statement;
};

// Opened without SQLite's own mutex, so only one thread at a time may use a connection.
class SqliteConnection final : public Connection {
public:
    explicit SqliteConnection(const std::string& path) {
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK) {
            // A failed open usually still leaves a handle, which holds the message and must be
            // closed. It is null only when there was no memory for it.
            const std::string why = db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            throw StoreUnavailable("SQLite: cannot open " + path + ": " + why);
        }
        // Waits up to 5 seconds for another connection's lock before failing. Set first, as the
        // statements below may need a lock themselves.
        sqlite3_busy_timeout(db_, 5000);
        try {
            // With a write-ahead log, readers go on while another connection writes.
            execute("PRAGMA journal_mode=WAL");
            // Every commit reaches the disk before the client is told its game is kept.
            execute("PRAGMA synchronous=FULL");
            // SQLite leaves foreign keys unchecked unless each connection asks for it.
            execute("PRAGMA foreign_keys=ON");
            execute(kSchema);
        } catch (...) {
            // The destructor does not run when a constructor throws, so the handle is closed here.
            sqlite3_close(db_);
            throw;
        }
    }
    ~SqliteConnection() override {
        // The statements must be finalized first: `sqlite3_close` refuses while one remains, and
        // members are destroyed only after this body.
        statements_.clear();
        sqlite3_close(db_);
    }
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    // IMMEDIATE: the write lock is taken at once, so two submissions never deadlock upgrading.
    void begin() override { execute("BEGIN IMMEDIATE"); }
    void commit() override { execute("COMMIT"); }
    void rollback() override {
        // Some faults make SQLite roll back by itself; a ROLLBACK with no transaction open would
        // then throw and hide the first fault.
        if (sqlite3_get_autocommit(db_) == 0) execute("ROLLBACK");
    }

    std::optional<std::string> tokenHashOf(const std::string& name) override {
        Using use(statement("SELECT token_hash FROM names WHERE name = ?1"));
        if (!use.statement.bind(1, name).step()) return std::nullopt;
        return use.statement.text(0);
    }
    bool claimName(const std::string& name, const std::string& tokenHash, std::int64_t at) override {
        Using use(
            statement("INSERT INTO names (name, token_hash, claimed) VALUES (?1, ?2, ?3) ON CONFLICT DO NOTHING"));
        use.statement.bind(1, name).bind(2, tokenHash).bind(3, at).step();
        // A name already taken adds no row, so 0 changes means another claim came first, and its
        // token hash stays.
        return sqlite3_changes(db_) == 1;
    }
    // Gives the new id, or nothing when the same recording is kept already: the conflict is
    // skipped and RETURNING has no row. The name must have been claimed before, or the foreign key
    // makes the step throw.
    std::optional<std::int64_t> insertGame(const Submission& s) override {
        Using use(
            statement("INSERT INTO games (name, recording_hash, recording, points, mazes, polls, delay, daily, sent) "
                      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, nullif(?8, ''), ?9) ON CONFLICT DO NOTHING RETURNING id"));
        use.statement.bind(1, s.name).bind(2, s.recordingHash).bind(3, s.recording).bind(4, s.game.points);
        use.statement.bind(5, s.game.mazes).bind(6, static_cast<std::int64_t>(s.game.polls)).bind(7, s.game.delay);
        use.statement.bind(8, s.game.daily).bind(9, s.sentAt);
        if (!use.statement.step()) return std::nullopt;
        // Read before stepping on, because the column belongs to the current row.
        const std::int64_t id = use.statement.integer(0);
        while (use.statement.step()) {
        }
        return id;
    }
    std::optional<std::int64_t> gameWithRecording(const std::string& recordingHash) override {
        Using use(statement("SELECT id FROM games WHERE recording_hash = ?1"));
        if (!use.statement.bind(1, recordingHash).step()) return std::nullopt;
        return use.statement.integer(0);
    }
    // Only a name's first game of a day is entered; a later one, even with more points, changes
    // nothing and gives false. Both name and game must be stored already.
    bool rankDaily(const std::string& name, const std::string& date, std::int64_t game) override {
        Using use(statement("INSERT INTO daily_firsts (name, day, game) VALUES (?1, ?2, ?3) ON CONFLICT DO NOTHING"));
        use.statement.bind(1, name).bind(2, date).bind(3, game).step();
        return sqlite3_changes(db_) == 1;
    }
    // Equal points go to the game with fewer polls, then to the lower id: 500 points in 90 polls
    // stand above 500 in 120.
    std::vector<GameRow> dailyBoard(const std::string& date, int most) override {
        Using use(statement(std::string("SELECT ") + kRowColumns +
                            " FROM daily_firsts f JOIN games g ON g.id = f.game WHERE f.day = ?1"
                            " ORDER BY g.points DESC, g.polls ASC, g.id ASC LIMIT ?2"));
        use.statement.bind(1, date).bind(2, most);
        return rows(use.statement);
    }
    // Numbers each name's games from its best down and keeps place 1. With 900 and 800 for one
    // name and 700 for another, the board shows 900 and 700.
    std::vector<GameRow> allTimeBoard(std::int64_t delay, int most) override {
        // Each name's best game only, so that one player cannot fill the board.
        Using use(statement(std::string("SELECT ") + kRowColumns +
                            " FROM (SELECT *, row_number() OVER (PARTITION BY name ORDER BY points DESC, polls ASC,"
                            " id ASC) AS place FROM games WHERE delay = ?1) AS g WHERE g.place = 1"
                            " ORDER BY g.points DESC, g.polls ASC, g.id ASC LIMIT ?2"));
        use.statement.bind(1, delay).bind(2, most);
        return rows(use.statement);
    }
    std::optional<GameRow> game(std::int64_t id) override {
        Using use(statement(std::string("SELECT ") + kRowColumns + " FROM games g WHERE g.id = ?1"));
        use.statement.bind(1, id);
        auto found = rows(use.statement);
        if (found.empty()) return std::nullopt;
        return found.front();
    }
    std::optional<std::string> recording(std::int64_t id) override {
        Using use(statement("SELECT recording FROM games WHERE id = ?1"));
        if (!use.statement.bind(1, id).step()) return std::nullopt;
        return use.statement.text(0);
    }
    std::vector<std::string> dailyDates(int most) override {
        // Days are text as YYYY-MM-DD, so sorting them as text puts the newest first.
        Using use(statement("SELECT DISTINCT day FROM daily_firsts ORDER BY day DESC LIMIT ?1"));
        use.statement.bind(1, most);
        std::vector<std::string> dates;
        while (use.statement.step()) dates.push_back(use.statement.text(0));
        return dates;
    }
    // A connection a fault left inside its transaction would hold the write lock for ever.
    bool healthy() override { return sqlite3_get_autocommit(db_) != 0; }

private:
    void execute(const char* sql) {
        char* error = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
            // The message is copied before SQLite's own buffer is freed.
            const std::string why = error != nullptr ? error : sqlite3_errmsg(db_);
            sqlite3_free(error);
            throw StoreUnavailable("SQLite: " + why);
        }
    }
    // Prepares each SQL text once per connection. The reference stays good as the map grows, but
    // it is one shared statement: a method must finish with it before the same text is used again.
    // If preparing throws, nothing is cached.
    Statement& statement(const std::string& sql) {
        auto found = statements_.find(sql);
        if (found == statements_.end()) found = statements_.emplace(sql, std::make_unique<Statement>(db_, sql)).first;
        return *found->second;
    }
    // Reads the columns in the order of `kRowColumns`, until no row is left. The caller binds
    // first and resets afterwards.
    static std::vector<GameRow> rows(Statement& s) {
        std::vector<GameRow> found;
        while (s.step()) {
            found.push_back({s.integer(0), s.text(1), s.integer(2), s.integer(3), s.integer(4), s.integer(5), s.text(6),
                             s.integer(7)});
        }
        return found;
    }

    sqlite3* db_ = nullptr;
    std::map<std::string, std::unique_ptr<Statement>> statements_;
};

}  // namespace

std::unique_ptr<Connection> openSqlite(const std::string& path) { return std::make_unique<SqliteConnection>(path); }

}  // namespace tavlik::server
