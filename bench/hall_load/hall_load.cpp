// hall_load: many clients at once sending recorded one-maze games to tavlik-server processes,
// for a bounded time, then a check that every game the servers said they kept is there.
//
//   hall_load --servers HOST:PORT[,HOST:PORT...] [--clients 200] [--seconds 60] [--rate N] [--games N]
//
// With --rate the clients together offer N games a second, each on its own steady beat (the
// latency of a server that keeps up); without, each sends its next game once answered (the
// most the servers can take).
// Clients share the servers round robin. A client told to wait (429, 503, or no answer, as
// while a server restarts) waits and sends the same game again; a game answered "sent before"
// after such a retry was kept by the try whose answer was lost. Prints submissions per second,
// latency percentiles, answers by kind, and the games kept but missing (which must be 0).
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "recorded_game.h"

namespace {

using Clock = std::chrono::steady_clock;
using nlohmann::json;

struct Options {
    std::vector<std::pair<std::string, int>> servers;
    int clients = 200;
    int seconds = 60;
    int games = 0;  // the most games sent; 0: as many as the time allows
    int rate = 0;   // games a second offered by all clients together; 0: each as fast as answered
};

[[noreturn]] void usage() {
    std::fprintf(stderr,
                 "usage: hall_load --servers HOST:PORT[,...] [--clients N] [--seconds N] [--rate N] [--games N]\n");
    std::exit(2);
}

Options readOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        const std::string value = argv[i + 1];
        if (option == "--servers") {
            std::size_t start = 0;
            while (start <= value.size()) {
                const std::size_t end = std::min(value.find(',', start), value.size());
                const std::string one = value.substr(start, end - start);
                const auto colon = one.rfind(':');
                if (colon == std::string::npos) usage();
                options.servers.emplace_back(one.substr(0, colon), std::stoi(one.substr(colon + 1)));
                start = end + 1;
            }
        } else if (option == "--clients") {
            options.clients = std::clamp(std::stoi(value), 1, 2000);
        } else if (option == "--seconds") {
            options.seconds = std::clamp(std::stoi(value), 1, 3600);
        } else if (option == "--rate") {
            options.rate = std::clamp(std::stoi(value), 0, 1'000'000);
        } else if (option == "--games") {
            options.games = std::clamp(std::stoi(value), 1, 8'640'000);
        } else {
            usage();
        }
    }
    if (options.servers.empty()) usage();
    if (options.games == 0) options.games = 8'640'000;  // a day's hundredths: every start a game of its own
    return options;
}

// A one-maze game of the automatic player begun at the `index`th hundredth of a second of the
// day, so that every recording is a game of its own. Each client records its next game just
// before it sends it (it takes far less time than the server's check, which also replays it).
std::string recordedGame(std::size_t index) {
    tavlik::script::Script script;
    script.times = {static_cast<float>(index % 8'640'000) / 100.0f};
    script.autoplay = true;
    const auto game = tavlik::tools::recordGame(script, 1);
    return game ? game->recording : std::string();
}

struct Tally {
    std::mutex mutex;
    std::map<std::string, long> answers;
    std::vector<double> latencies;  // of kept games, milliseconds
    std::vector<long long> kept;
    long sent = 0;
};

void client(int index, const Options& options, std::atomic<std::size_t>& next, Clock::time_point until, Tally& tally) {
    const auto& [host, port] = options.servers[static_cast<std::size_t>(index) % options.servers.size()];
    httplib::Client http(host, port);
    http.set_connection_timeout(5, 0);
    http.set_read_timeout(30, 0);
    http.set_keep_alive(true);
    http.set_tcp_nodelay(true);
    std::string name = "load " + std::to_string(index);
    int renamed = 0;
    std::string token;
    std::map<std::string, long> answers;
    std::vector<double> latencies;
    std::vector<long long> kept;
    long sent = 0;
    const auto beat = options.rate > 0 ? std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double>(options.clients / double(options.rate)))
                                       : Clock::duration::zero();
    // The beats of the clients are spread over one beat, so that they do not send together.
    auto nextSend = Clock::now() + beat * index / options.clients;
    while (Clock::now() < until) {
        if (options.rate > 0) {
            std::this_thread::sleep_until(nextSend);
            nextSend += beat;
        }
        const std::size_t which = next++;
        if (which >= static_cast<std::size_t>(options.games)) break;
        const std::string recording = recordedGame(which);
        if (recording.empty()) continue;
        bool retried = false;
        while (Clock::now() < until + std::chrono::seconds(30)) {
            json body = {{"name", name}, {"recording", recording}};
            if (!token.empty()) body["token"] = token;
            const auto start = Clock::now();
            const auto result = http.Post("/api/games", body.dump(), "application/json");
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            ++sent;
            if (!result) {
                ++answers["no answer (" + httplib::to_string(result.error()) + ")"];
                retried = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                continue;
            }
            const json answer = json::parse(result->body, nullptr, false);
            if (result->status == 200) {
                ++answers["200 kept"];
                latencies.push_back(ms);
                if (answer.contains("token")) token = answer["token"];
                kept.push_back(answer["id"]);
                break;
            }
            if (result->status == 409 && retried && answer.contains("id")) {
                ++answers["409 kept by a try whose answer was lost"];
                kept.push_back(answer["id"]);
                break;
            }
            ++answers[std::to_string(result->status) + " " + (answer.is_object() ? answer.value("refused", "") : "")];
            if (result->status == 401 && token.empty()) {
                // The name's first game was kept by a try whose answer (and token) was lost.
                ++answers["401 the name's token was in an answer that was lost: another name"];
                name = "load " + std::to_string(index) + "." + std::to_string(++renamed);
                continue;
            }
            if (result->status == 429 || result->status == 503) {
                retried = true;
                const int wait = std::max(
                    1, static_cast<int>(std::strtol(result->get_header_value("Retry-After").c_str(), nullptr, 10)));
                std::this_thread::sleep_for(std::chrono::milliseconds(std::min(wait * 100, 1000)));
                continue;
            }
            break;  // refused for good: counted above
        }
    }
    std::lock_guard lock(tally.mutex);
    for (const auto& [kind, count] : answers) tally.answers[kind] += count;
    tally.latencies.insert(tally.latencies.end(), latencies.begin(), latencies.end());
    tally.kept.insert(tally.kept.end(), kept.begin(), kept.end());
    tally.sent += sent;
}

double percentile(std::vector<double>& values, double p) {
    if (values.empty()) return 0;
    const auto at = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1));
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(at), values.end());
    return values[at];
}

// Every kept game, asked of the first server: the ones that cannot be found.
long missing(const Options& options, const std::vector<long long>& kept) {
    std::atomic<long> lost{0};
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> askers;
    for (int t = 0; t < 16; ++t) {
        askers.emplace_back([&] {
            httplib::Client http(options.servers.front().first, options.servers.front().second);
            http.set_keep_alive(true);
            for (std::size_t i = next++; i < kept.size(); i = next++) {
                const auto result = http.Get("/api/games/" + std::to_string(kept[i]));
                if (!result || result->status != 200) ++lost;
            }
        });
    }
    for (auto& asker : askers) asker.join();
    return lost;
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = readOptions(argc, argv);
    std::printf("sending\n");
    std::fflush(stdout);
    Tally tally;
    std::atomic<std::size_t> next{0};
    const auto start = Clock::now();
    const auto until = start + std::chrono::seconds(options.seconds);
    std::vector<std::thread> clients;
    for (int i = 0; i < options.clients; ++i) {
        clients.emplace_back(client, i, std::cref(options), std::ref(next), until, std::ref(tally));
    }
    for (auto& c : clients) c.join();
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();

    std::printf("clients %d, servers %zu, %.1f s: %zu games kept, %.0f kept a second, %ld requests\n", options.clients,
                options.servers.size(), elapsed, tally.kept.size(), static_cast<double>(tally.kept.size()) / elapsed,
                tally.sent);
    std::printf("latency of a kept game: p50 %.1f ms, p99 %.1f ms\n", percentile(tally.latencies, 0.50),
                percentile(tally.latencies, 0.99));
    for (const auto& [kind, count] : tally.answers) std::printf("  %8ld  %s\n", count, kind.c_str());
    if (next >= static_cast<std::size_t>(options.games))
        std::printf("(every recorded game was sent before the time was up: give --games more)\n");
    const long lost = missing(options, tally.kept);
    std::printf("kept games not found afterwards: %ld\n", lost);
    return lost == 0 ? 0 : 1;
}
