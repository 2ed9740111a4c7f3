/*
 * Answers HTTP requests that submit games or read boards, games and recordings. A submission
 * passes the address limit, the JSON parse, the name check, the name limit, the size bound, the
 * replay in the verifier pool and the daily's date window, in that order, before the store sees
 * it; the first one that fails answers. Reads go to the store and are turned into JSON, HTML or
 * plain text. Bind first, then call listen(), which serves until stop() is called from another
 * thread.
 */
#include "server/hall_service.h"

#include <httplib.h>

#include <atomic>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "server/board_view.h"
#include "server/daily_line.h"
#include "server/player_name.h"
#include "server/replay_link.h"
#include "server/secrets.h"

namespace tavlik::server {

namespace {

constexpr int kBoardLength = 100;
constexpr int kEarlierDays = 30;
constexpr long long kDaySeconds = 24LL * 60 * 60;

void answerJson(httplib::Response& response, int status, const nlohmann::json& body) {
    response.status = status;
    // By default dump() throws on bytes that are not UTF-8; here they are replaced, so an answer
    // still goes out.
    response.set_content(body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), "application/json");
}

void refuse(httplib::Response& response, int status, const std::string& why, int retryAfter = 0) {
    if (retryAfter > 0) response.set_header("Retry-After", std::to_string(retryAfter));
    answerJson(response, status, {{"refused", why}});
}

// A fault that lasts is said once a second, not once a request.
void logAtMostEverySecond(const char* what) {
    // One slot serves all messages, so a different fault in the same second goes unsaid. Threads
    // that see the same old second race for the exchange below, and the one that wins prints.
    static std::atomic<long long> lastSaid{0};
    const long long now = std::time(nullptr);
    long long said = lastSaid.load();
    if (said != now && lastSaid.compare_exchange_strong(said, now)) std::fprintf(stderr, "tavlik-server: %s\n", what);
}

std::string readPage(const std::string& path) {
    if (path.empty()) return {};
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as empty, which the /tavlik.html route answers with 404.
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

// Members are built in the order the header declares them, so settings_ is filled first and the
// ones after it read settings_, not the moved-from parameter. With the default settings the second
// limiter arguments come to 30 and 7.5; the floors of 10 and 5 count below 40 and 20 a minute.
HallService::HallService(Store& store, ServiceSettings settings)
    : store_(store),
      settings_(std::move(settings)),
      page_(readPage(settings_.pageFile)),
      pool_(settings_.verifiers, settings_.waitingReplays),
      perAddress_(settings_.perAddressPerMinute, std::max(10.0, settings_.perAddressPerMinute / 4)),
      perName_(settings_.perNamePerMinute, std::max(5.0, settings_.perNamePerMinute / 4)),
      http_(std::make_unique<httplib::Server>()) {
    if (!settings_.now) settings_.now = [] { return static_cast<long long>(std::time(nullptr)); };
    const int threads = settings_.httpThreads;
    http_->new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
    // A slow or half-sent request is cut when it stalls this long.
    const auto timeout = static_cast<time_t>(settings_.requestTimeout.count());
    http_->set_read_timeout(timeout, 0);
    http_->set_write_timeout(timeout, 0);
    http_->set_keep_alive_timeout(timeout);
    // Answers are small and go at once (else a delayed ACK holds each for 40 ms).
    http_->set_tcp_nodelay(true);
    http_->set_keep_alive_max_count(1000);
    // JSON may spell a 1 MiB recording longer; the recording itself is measured again.
    http_->set_payload_max_length(2 * settings_.limits.mostBytes + 4096);
    routes();
}

// Defined here, where httplib::Server is a complete type; the header only declares it, and
// unique_ptr could not delete it there.
HallService::~HallService() = default;

bool HallService::bind(const std::string& host, int port) { return http_->bind_to_port(host, port); }
int HallService::bindAnyPort(const std::string& host) { return http_->bind_to_any_port(host); }
void HallService::listen() { http_->listen_after_bind(); }
bool HallService::listening() const { return http_->is_running(); }
void HallService::stop() { http_->stop(); }

void HallService::routes() {
    // Every route answers 503 while the database cannot be reached: nothing was kept.
    const auto guarded = [](auto handler) {
        // The handler is copied into the returned function, which outlives this call. Exceptions
        // other than StoreUnavailable pass on to httplib.
        return [handler](const httplib::Request& request, httplib::Response& response) {
            try {
                handler(request, response);
            } catch (const StoreUnavailable& error) {
                logAtMostEverySecond(error.what());
                refuse(response, 503, "the database cannot be reached now; try again", 1);
            }
        };
    };
    // A GameRow carries no recording, so each link costs a read of the store by id.
    const auto replayLink = [this](const GameRow& row) {
        const auto recording = store_.recording(row.id);
        return "/tavlik.html#r=" + replayPayload(recording.value_or(""));
    };
    const auto today = [this] { return utcDate(settings_.now()); };
    const auto dailyBoard = [this](const std::string& date) {
        return Board{"Daily " + date, store_.dailyBoard(date, kBoardLength), store_.dailyDates(kEarlierDays)};
    };
    const auto allTimeBoard = [this](const std::string& d) {
        // The routes admit one to five digits, so neither stoll nor the product can overflow: D100
        // asks for delay 100000, D99999 for 99999000.
        const std::int64_t delay = std::stoll(d) * 1000;
        return Board{"All time, /D" + d, store_.allTimeBoard(delay, kBoardLength), {}};
    };
    const auto html = [](httplib::Response& response, const std::string& page) {
        response.set_header("Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'");
        response.set_header("X-Content-Type-Options", "nosniff");
        response.set_content(page, "text/html; charset=utf-8");
    };

    // httplib would inflate a compressed body whole before any handler could bound it; a
    // recording comes compressed only as a payload, which is inflated with a bound.
    http_->set_pre_routing_handler([](const httplib::Request& request, httplib::Response& response) {
        if (!request.has_header("Content-Encoding")) return httplib::Server::HandlerResponse::Unhandled;
        refuse(response, 415, "send the recording as text or as a payload, not with a Content-Encoding");
        return httplib::Server::HandlerResponse::Handled;
    });

    http_->Post(
        "/api/games", guarded([this](const httplib::Request& request, httplib::Response& response) {
            if (!perAddress_.allow(request.remote_addr)) {
                return refuse(response, 429, "too many games from this address; wait a little", 10);
            }
            nlohmann::json body;
            try {
                body = nlohmann::json::parse(request.body);
            } catch (const nlohmann::json::exception&) {
                return refuse(response, 400, "the request is not JSON");
            }
            // Gives nullopt for a body that is no object, a missing field and a field of another
            // type, so a name sent as the number 5 is answered like a request without a name.
            const auto text = [&](const char* field) -> std::optional<std::string> {
                if (!body.is_object() || !body.contains(field) || !body[field].is_string()) return std::nullopt;
                return body[field].get<std::string>();
            };
            const std::string name = text("name").value_or("");
            if (const std::string fault = nameFault(name); !fault.empty()) return refuse(response, 400, fault);
            if (!perName_.allow(name))
                return refuse(response, 429, "too many games under this name; wait a little", 10);

            std::string recording;
            // When both fields are sent, the plain recording wins and the payload is not looked
            // at.
            if (const auto plain = text("recording")) {
                recording = *plain;
            } else if (const auto payload = text("payload")) {
                Inflated inflated = recordingOfPayload(*payload, settings_.limits.mostBytes);
                if (!inflated.recording) return refuse(response, 413, inflated.fault);
                recording = std::move(*inflated.recording);
            } else {
                return refuse(response, 400, "the request holds no recording");
            }
            // A plain recording has not been measured yet: the payload limit set in the
            // constructor counts the whole request and lets more than mostBytes through.
            if (recording.size() > settings_.limits.mostBytes) {
                return refuse(response, 413,
                              "the recording is longer than " + std::to_string(settings_.limits.mostBytes) + " bytes");
            }

            const auto checked = pool_.check(recording, settings_.limits);
            // Two levels of answer: no result means the pool did not take the game and the client
            // may retry; a result without a game is a refusal with its reason.
            if (!checked) return refuse(response, 503, "the server is busy replaying games; try again", 1);
            if (!checked->game) return refuse(response, 422, checked->refusal);
            const ProvenGame& game = *checked->game;
            // Dates written YYYY-MM-DD sort as text in calendar order, so plain string comparison
            // does. At 00:05 UTC on 2027-01-02 the daily of 2027-01-01 is still taken, 2026-12-31
            // is closed and 2027-01-03 has not begun.
            if (!game.daily.empty()) {
                const long long now = settings_.now();
                // A daily may end after midnight; an older one could have been practised at will.
                if (game.daily > utcDate(now))
                    return refuse(response, 422, "the daily of " + game.daily + " has not begun");
                if (game.daily < utcDate(now - kDaySeconds)) {
                    return refuse(response, 422, "the daily of " + game.daily + " is closed");
                }
            }

            const std::string token = text("token").value_or("");
            // Made before it is known whether the name is free. The server:: is needed because the
            // variable being declared hides the function.
            const std::string newToken = server::newToken();
            // Filled by position, so the order must follow the fields of Submission. The store
            // gets tokens only as hashes; a missing token stays an empty string, since the hash of
            // an empty one would be taken for a wrong token and answered 403 instead of 401.
            Submission submission{name,
                                  token.empty() ? std::string() : sha256Hex(token),
                                  sha256Hex(newToken),
                                  recording,
                                  sha256Hex(recording),
                                  game,
                                  settings_.now()};
            const SubmitResult result = store_.submit(submission);
            switch (result.outcome) {
            case Outcome::Duplicate:
                response.status = 409;
                return answerJson(response, 409, {{"refused", "this recording was sent before"}, {"id", result.id}});
            case Outcome::TokenMissing:
                return refuse(response, 401, "the name " + name + " is claimed: send its token");
            case Outcome::TokenWrong: return refuse(response, 403, "the token is not the one of the name " + name);
            case Outcome::Kept:
            case Outcome::KeptAndClaimed: break;
            }
            nlohmann::json kept = {{"kept", true},
                                   {"id", result.id},
                                   {"points", game.points},
                                   {"mazes", game.mazes},
                                   {"polls", game.polls},
                                   {"delay", game.delay},
                                   {"replay", "/tavlik.html#r=" + replayPayload(recording)}};
            if (!game.daily.empty()) {
                kept["daily"] = game.daily;
                // False when the name already has a ranked game for that date: this one is kept,
                // but the daily board goes on showing the first.
                kept["ranked"] = result.ranked;
            }
            // The one time the token is told: the store is handed its hash alone, so it cannot be
            // given out again.
            if (result.outcome == Outcome::KeptAndClaimed) kept["token"] = newToken;
            answerJson(response, 200, kept);
        }));

    // The [=] copies the helper lambdas into the handler; they are locals of routes(), and the
    // handler runs after it has returned.
    http_->Get("/api/boards/daily", guarded([=](const httplib::Request&, httplib::Response& response) {
                   answerJson(response, 200, boardJson(dailyBoard(today()), replayLink));
               }));
    http_->Get(R"(/api/boards/daily/(\d{4}-\d{2}-\d{2}))",
               guarded([=](const httplib::Request& request, httplib::Response& response) {
                   // The pattern fixes only the shape; 2027-13-01 matches it and is turned away
                   // here.
                   if (!isDate(request.matches[1].str())) return refuse(response, 404, "no such date");
                   answerJson(response, 200, boardJson(dailyBoard(request.matches[1]), replayLink));
               }));
    http_->Get(R"(/api/boards/alltime/D(\d{1,5}))",
               guarded([=](const httplib::Request& request, httplib::Response& response) {
                   answerJson(response, 200, boardJson(allTimeBoard(request.matches[1]), replayLink));
               }));
    http_->Get(R"(/api/games/(\d{1,18}))",
               guarded([=, this](const httplib::Request& request, httplib::Response& response) {
                   // Eighteen digits fit a 64-bit integer, so stoll does not throw on what the
                   // pattern lets through.
                   const auto row = store_.game(std::stoll(request.matches[1]));
                   if (!row) return refuse(response, 404, "no such game");
                   answerJson(response, 200, gameJson(*row, replayLink));
               }));
    http_->Get(R"(/api/games/(\d{1,18})/recording)",
               guarded([this](const httplib::Request& request, httplib::Response& response) {
                   const auto recording = store_.recording(std::stoll(request.matches[1]));
                   if (!recording) return refuse(response, 404, "no such game");
                   response.set_header("X-Content-Type-Options", "nosniff");
                   response.set_content(*recording, "text/plain; charset=utf-8");
               }));

    // Not guarded, as it reads nothing from the store.
    http_->Get("/", [](const httplib::Request&, httplib::Response& response) { response.set_redirect("/daily"); });
    http_->Get("/daily", guarded([=](const httplib::Request&, httplib::Response& response) {
                   html(response, boardHtml(dailyBoard(today()), replayLink));
               }));
    http_->Get(R"(/daily/(\d{4}-\d{2}-\d{2}))",
               guarded([=](const httplib::Request& request, httplib::Response& response) {
                   if (!isDate(request.matches[1].str())) return refuse(response, 404, "no such date");
                   html(response, boardHtml(dailyBoard(request.matches[1]), replayLink));
               }));
    http_->Get(R"(/alltime/D(\d{1,5}))", guarded([=](const httplib::Request& request, httplib::Response& response) {
                   html(response, boardHtml(allTimeBoard(request.matches[1]), replayLink));
               }));
    http_->Get("/tavlik.html", [this](const httplib::Request&, httplib::Response& response) {
        if (page_.empty()) return refuse(response, 404, "the page is not built here (make web)");
        response.set_content(page_, "text/html; charset=utf-8");
    });
}

}  // namespace tavlik::server
