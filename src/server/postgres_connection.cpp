/*
 * Keeps names, games and daily ranks in PostgreSQL through libpq. The constructor makes the tables
 * and prepares the queries, so the other methods can run a query by its enum number with text
 * values and read the Result by column position. Failed statements surface as StoreUnavailable
 * from check(). Transactions are the caller's: begin(), the steps, then commit() or rollback().
 */
#include "server/postgres_connection.h"

#include <libpq-fe.h>

#include <array>
#include <vector>

namespace tavlik::server {

namespace {

// Several servers may start at once: the advisory lock lets one make the tables at a time.
constexpr const char* kSchema = R"(
SET client_min_messages = warning;
SELECT pg_advisory_xact_lock(7240129);
CREATE TABLE IF NOT EXISTS names (
  name TEXT PRIMARY KEY,
  token_hash TEXT NOT NULL,
  claimed BIGINT NOT NULL);
CREATE TABLE IF NOT EXISTS games (
  id BIGSERIAL PRIMARY KEY,
  name TEXT NOT NULL REFERENCES names (name),
  recording_hash TEXT NOT NULL UNIQUE,
  recording TEXT NOT NULL,
  points BIGINT NOT NULL,
  mazes BIGINT NOT NULL,
  polls BIGINT NOT NULL,
  delay BIGINT NOT NULL,
  daily TEXT,
  sent BIGINT NOT NULL);
CREATE INDEX IF NOT EXISTS games_by_delay ON games (delay, points DESC);
CREATE TABLE IF NOT EXISTS daily_firsts (
  name TEXT NOT NULL REFERENCES names (name),
  day TEXT NOT NULL,
  game BIGINT NOT NULL REFERENCES games (id),
  PRIMARY KEY (name, day));
CREATE INDEX IF NOT EXISTS daily_firsts_by_day ON daily_firsts (day);
)";

// rows() reads these by position, so a change of order or number must be made there too. The
// coalesce turns the NULL of a game without a daily back into the empty string.
#define ROW_COLUMNS "g.id, g.name, g.points, g.mazes, g.polls, g.delay, coalesce(g.daily, ''), g.sent"

// The number picks the text in kSql and, as a string, names the prepared statement, so both lists
// must keep one order; kQueries stays last as the count.
enum Query {
    kTokenHash,
    kClaimName,
    kInsertGame,
    kGameWithRecording,
    kRankDaily,
    kDailyBoard,
    kAllTimeBoard,
    kGame,
    kRecording,
    kDailyDates,
    kQueries
};

// ON CONFLICT DO NOTHING makes a taken name, a known recording or a second daily rank come out as
// no row instead of an error, which would abort the transaction. The all-time board numbers each
// name's games from the best down and keeps place 1: of 500 points in 40 polls and 500 in 30, the
// second stands. The daily board needs no such step, as daily_firsts holds one game per name and
// day.
constexpr std::array<const char*, kQueries> kSql = {
    "SELECT token_hash FROM names WHERE name = $1",
    "INSERT INTO names (name, token_hash, claimed) VALUES ($1, $2, $3) ON CONFLICT DO NOTHING",
    "INSERT INTO games (name, recording_hash, recording, points, mazes, polls, delay, daily, sent) "
    "VALUES ($1, $2, $3, $4, $5, $6, $7, nullif($8, ''), $9) ON CONFLICT DO NOTHING RETURNING id",
    "SELECT id FROM games WHERE recording_hash = $1",
    "INSERT INTO daily_firsts (name, day, game) VALUES ($1, $2, $3) ON CONFLICT DO NOTHING",
    "SELECT " ROW_COLUMNS
    " FROM daily_firsts f JOIN games g ON g.id = f.game WHERE f.day = $1"
    " ORDER BY g.points DESC, g.polls ASC, g.id ASC LIMIT $2",
    "SELECT " ROW_COLUMNS
    " FROM (SELECT *, row_number() OVER (PARTITION BY name ORDER BY points DESC, polls ASC,"
    " id ASC) AS place FROM games WHERE delay = $1) AS g WHERE g.place = 1"
    " ORDER BY g.points DESC, g.polls ASC, g.id ASC LIMIT $2",
    "SELECT " ROW_COLUMNS " FROM games g WHERE g.id = $1",
    "SELECT recording FROM games WHERE id = $1",
    "SELECT DISTINCT day FROM daily_firsts ORDER BY day DESC LIMIT $1",
};

#undef ROW_COLUMNS

// Owns one PGresult. A move leaves null behind, and PQclear takes null, so the result is freed
// once.
struct Result {
    explicit Result(PGresult* r) : result(r) {}
    ~Result() { PQclear(result); }
    Result(Result&& other) noexcept : result(other.result) { other.result = nullptr; }
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    Result& operator=(Result&&) = delete;
    int rows() const { return PQntuples(result); }
    std::string text(int row, int column) const {
        return {PQgetvalue(result, row, column), static_cast<std::size_t>(PQgetlength(result, row, column))};
    }
    std::int64_t integer(int row, int column) const { return std::stoll(text(row, column)); }
    PGresult* result;
};

class PostgresConnection final : public Connection {
public:
    explicit PostgresConnection(const std::string& uri) : db_(PQconnectdb(uri.c_str())) {
        if (PQstatus(db_) != CONNECTION_OK) {
            // The message lives in the connection, so it is copied before PQfinish; libpq wants
            // PQfinish even after a failed connect.
            const std::string why = PQerrorMessage(db_);
            PQfinish(db_);
            throw StoreUnavailable("PostgreSQL: cannot connect: " + why);
        }
        // A destructor does not run when its constructor throws, so the connection is closed by
        // hand here.
        try {
            // The advisory lock in kSchema lasts until COMMIT, which lets the next server in once
            // the tables are there.
            execute("BEGIN");
            execute(kSchema);
            execute("COMMIT");
            for (int q = 0; q < kQueries; ++q) {
                // Prepared statements belong to one connection, so each new one prepares its own,
                // named "0" to "9".
                Result prepared(PQprepare(db_, std::to_string(q).c_str(), kSql[q], 0, nullptr));
                check(prepared, PGRES_COMMAND_OK);
            }
        } catch (...) {
            PQfinish(db_);
            throw;
        }
    }
    ~PostgresConnection() override { PQfinish(db_); }
    PostgresConnection(const PostgresConnection&) = delete;
    PostgresConnection& operator=(const PostgresConnection&) = delete;

    void begin() override { execute("BEGIN"); }
    void commit() override { execute("COMMIT"); }
    void rollback() override {
        // Nothing is sent when no transaction is open. On a lost connection the state is unknown,
        // so ROLLBACK is tried and throws.
        if (PQtransactionStatus(db_) != PQTRANS_IDLE) execute("ROLLBACK");
    }

    std::optional<std::string> tokenHashOf(const std::string& name) override {
        const Result r = run(kTokenHash, {name});
        if (r.rows() == 0) return std::nullopt;
        return r.text(0, 0);
    }
    bool claimName(const std::string& name, const std::string& tokenHash, std::int64_t at) override {
        const Result r = run(kClaimName, {name, tokenHash, std::to_string(at)});
        // The count is "1" when the row went in and "0" when the name was already there.
        return std::string(PQcmdTuples(r.result)) == "1";
    }
    std::optional<std::int64_t> insertGame(const Submission& s) override {
        const Result r = run(kInsertGame, {s.name, s.recordingHash, s.recording, std::to_string(s.game.points),
                                           std::to_string(s.game.mazes), std::to_string(s.game.polls),
                                           std::to_string(s.game.delay), s.game.daily, std::to_string(s.sentAt)});
        // RETURNING gives no row when recording_hash is already in the table.
        if (r.rows() == 0) return std::nullopt;
        return r.integer(0, 0);
    }
    std::optional<std::int64_t> gameWithRecording(const std::string& recordingHash) override {
        const Result r = run(kGameWithRecording, {recordingHash});
        if (r.rows() == 0) return std::nullopt;
        return r.integer(0, 0);
    }
    bool rankDaily(const std::string& name, const std::string& date, std::int64_t game) override {
        const Result r = run(kRankDaily, {name, date, std::to_string(game)});
        return std::string(PQcmdTuples(r.result)) == "1";
    }
    std::vector<GameRow> dailyBoard(const std::string& date, int most) override {
        return rows(run(kDailyBoard, {date, std::to_string(most)}));
    }
    std::vector<GameRow> allTimeBoard(std::int64_t delay, int most) override {
        return rows(run(kAllTimeBoard, {std::to_string(delay), std::to_string(most)}));
    }
    std::optional<GameRow> game(std::int64_t id) override {
        auto found = rows(run(kGame, {std::to_string(id)}));
        if (found.empty()) return std::nullopt;
        return found.front();
    }
    std::optional<std::string> recording(std::int64_t id) override {
        const Result r = run(kRecording, {std::to_string(id)});
        if (r.rows() == 0) return std::nullopt;
        return r.text(0, 0);
    }
    std::vector<std::string> dailyDates(int most) override {
        const Result r = run(kDailyDates, {std::to_string(most)});
        std::vector<std::string> dates;
        for (int row = 0; row < r.rows(); ++row) dates.push_back(r.text(row, 0));
        return dates;
    }
    // A failed statement leaves the status OK; it turns bad when the connection itself is lost.
    bool healthy() override { return PQstatus(db_) == CONNECTION_OK; }

private:
    void check(const Result& r, ExecStatusType wanted) {
        const ExecStatusType status = PQresultStatus(r.result);
        // libpq reports a SELECT as PGRES_TUPLES_OK, so that counts as success where
        // PGRES_COMMAND_OK is asked for. A null result reads as a fatal error and throws as well.
        if (status != wanted && !(wanted == PGRES_COMMAND_OK && status == PGRES_TUPLES_OK)) {
            throw StoreUnavailable(std::string("PostgreSQL: ") + PQerrorMessage(db_));
        }
    }
    void execute(const char* sql) {
        const Result r(PQexec(db_, sql));
        check(r, PGRES_COMMAND_OK);
    }
    Result run(Query query, const std::vector<std::string>& values) {
        std::vector<const char*> texts;
        std::vector<int> lengths;
        for (const auto& v : values) {
            // The pointers reach into values, which outlives the call. Values stand in the order
            // of $1, $2 and so on, and go as text, so numbers come as decimal strings.
            texts.push_back(v.c_str());
            lengths.push_back(static_cast<int>(v.size()));
        }
        Result r(PQexecPrepared(db_, std::to_string(query).c_str(), static_cast<int>(values.size()), texts.data(),
                                lengths.data(), nullptr, 0));
        check(r, PGRES_COMMAND_OK);
        return r;
    }
    static std::vector<GameRow> rows(const Result& r) {
        std::vector<GameRow> found;
        for (int row = 0; row < r.rows(); ++row) {
            found.push_back({r.integer(row, 0), r.text(row, 1), r.integer(row, 2), r.integer(row, 3), r.integer(row, 4),
                             r.integer(row, 5), r.text(row, 6), r.integer(row, 7)});
        }
        return found;
    }

    PGconn* db_;
};

}  // namespace

std::unique_ptr<Connection> openPostgres(const std::string& uri) { return std::make_unique<PostgresConnection>(uri); }

}  // namespace tavlik::server
