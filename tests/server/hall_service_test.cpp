// The hall of fame over HTTP on loopback, against SQLite and against PostgreSQL: what it keeps,
// what it refuses and why, the names' tokens, and the boards showing names as text.
#include "server/hall_service.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <thread>

#include "private_postgres.h"
#include "recorded_games.h"
#include "server/replay_link.h"
#include "server/store.h"

namespace tavlik::server {
namespace {

using nlohmann::json;
using testing::autoplayGame;

// Runs a real HallService on a loopback port in a thread of its own and talks to it as a client
// would, once for each database. The fixture's start() builds the store, the service, the thread
// and the client in that order, and finish() takes them down; a test that needs other settings
// calls both again. The PostgreSQL server is a function-local static: it is started at the first
// call, shared by the tests of this process and ended at exit, so a run of the SQLite tests alone
// never starts it.
testing::PrivatePostgres& postgres() {
    static testing::PrivatePostgres server;
    return server;
}

class HallServiceTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override { start({}); }
    // Runs after a skipped or failed start as well, which is why finish() tests what exists before
    // touching it.
    void TearDown() override { finish(); }

    void start(ServiceSettings settings) {
        if (GetParam() == "postgresql") {
            // The skip returns from start() alone. As start() is the last call in SetUp,
            // GoogleTest then leaves out the test body, and the pointers stay null.
            if (!postgres().running()) GTEST_SKIP() << "no private PostgreSQL: " << postgres().why();
            // A new database for every start, so a test that restarts the service begins with an
            // empty hall.
            database_ = postgres().freshDatabase();
        } else {
            // The process id keeps test programs that run side by side out of each other's folder.
            // What an earlier process with the same id left there is removed before the folder is
            // made.
            folder_ = std::filesystem::temp_directory_path() / ("tavlik_hall_" + std::to_string(::getpid()));
            std::filesystem::remove_all(folder_);
            std::filesystem::create_directories(folder_);
            database_ = (folder_ / "hall.sqlite").string();
        }
        store_ = openStore(database_, 8);
        // The service works on *store_, so the store has to outlive it; finish() resets them in
        // that order.
        service_ = std::make_unique<HallService>(*store_, std::move(settings));
        // Binding happens before the thread starts, so port_ is known to the clients and to the
        // raw socket of the stalling test.
        port_ = service_->bindAnyPort("127.0.0.1");
        ASSERT_GT(port_, 0);
        // listen() blocks until stop() is called, hence the thread.
        serving_ = std::thread([this] { service_->listen(); });
        // A stop before the listening began would not end it.
        while (!service_->listening()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        client_ = std::make_unique<httplib::Client>("127.0.0.1", port_);
        // An answer that stays away longer than this gives an empty result, which postText()
        // reports as status 0.
        client_->set_read_timeout(30, 0);
    }
    // The order matters: stop() makes listen() return, without which join() would wait for ever,
    // and the service and store go only once no thread uses them. The folder is removed after the
    // database in it is closed. A second call finds null pointers and no joinable thread, so
    // TearDown may follow a test that called this itself.
    void finish() {
        if (service_) service_->stop();
        if (serving_.joinable()) serving_.join();
        client_.reset();
        service_.reset();
        store_.reset();
        if (!folder_.empty()) std::filesystem::remove_all(folder_);
    }

    struct Answer {
        // Stays 0 when no HTTP answer came at all, so any comparison with an expected status
        // fails.
        int status = 0;
        json body;
        std::string retryAfter;
    };
    Answer post(const json& body, const httplib::Headers& headers = {}) { return postText(body.dump(), headers); }
    Answer postText(const std::string& body, const httplib::Headers& headers = {}) {
        const auto result = client_->Post("/api/games", headers, body, "application/json");
        if (!result) return {};
        // With exceptions turned off, a body that is not JSON becomes a discarded value instead of
        // throwing, and the test can still report the status.
        return {result->status, json::parse(result->body, nullptr, false), result->get_header_value("Retry-After")};
    }
    httplib::Result get(const std::string& path) { return client_->Get(path); }

    std::filesystem::path folder_;
    std::string database_;
    std::unique_ptr<Store> store_;
    std::unique_ptr<HallService> service_;
    std::thread serving_;
    int port_ = 0;
    std::unique_ptr<httplib::Client> client_;
};

TEST_P(HallServiceTest, KeepsGamesWithWhatTheirReplaysGive) {
    int sent = 0;
    for (const auto& name : testing::recordableGoldenRuns()) {
        const auto played = tools::recordGame(testing::goldenScript(name));
        ASSERT_TRUE(played) << name;
        // Each run is sent under a name of its own, golden 1, golden 2 and so on, so no token is
        // needed and every answer should bring one.
        const Answer kept = post({{"name", "golden " + std::to_string(++sent)}, {"recording", played->recording}});
        ASSERT_EQ(kept.status, 200) << name << ": " << kept.body.dump();
        // The service's own figures are compared with the end of the game as it was recorded here,
        // not with numbers written into the test.
        EXPECT_EQ(kept.body["points"], played->end.points) << name;
        EXPECT_EQ(kept.body["mazes"], played->end.mazes) << name;
        EXPECT_EQ(kept.body["polls"], played->end.polls) << name;
        EXPECT_TRUE(kept.body["token"].is_string()) << name;

        const std::string id = std::to_string(kept.body["id"].get<long long>());
        const auto recording = get("/api/games/" + id + "/recording");
        ASSERT_TRUE(recording);
        EXPECT_EQ(recording->body, played->recording);
        // The replay link carries the very recording.
        const std::string link = kept.body["replay"];
        ASSERT_EQ(link.rfind("/tavlik.html#r=", 0), 0u);
        // The prefix checked above is 15 characters long, so the rest is the payload. The second
        // argument bounds the unpacked text to 1048576 bytes.
        EXPECT_EQ(recordingOfPayload(link.substr(15), 1 << 20).recording, played->recording);
    }
    const auto board = get("/api/boards/alltime/D50");
    ASSERT_TRUE(board);
    const json rows = json::parse(board->body)["games"];
    EXPECT_GE(rows.size(), 1u);
    // Neighbours are compared from the second row on; games with equal points may stand in either
    // order.
    for (std::size_t i = 1; i < rows.size(); ++i) EXPECT_GE(rows[i - 1]["points"], rows[i]["points"]);
}

TEST_P(HallServiceTest, ANameIsTheFirstGamesAndLaterOnesNeedItsToken) {
    const auto first = autoplayGame(5000.0f);
    const Answer claimed = post({{"name", "Ada"}, {"recording", first.recording}});
    ASSERT_EQ(claimed.status, 200) << claimed.body.dump();
    const std::string token = claimed.body["token"];
    EXPECT_GE(token.size(), 40u);

    // Another start-up time gives another recording. With the same one, the 409 for a repeated
    // game would get in the way of the token checks.
    const std::string second = autoplayGame(5001.0f).recording;
    const Answer missing = post({{"name", "Ada"}, {"recording", second}});
    // No token is answered 401 and a wrong one 403, so a client can tell the two apart.
    EXPECT_EQ(missing.status, 401) << missing.body.dump();
    std::string wrongToken = token;
    // Changes the last character to one it surely is not, keeping the length, so the token is
    // wrong by its value alone.
    wrongToken.back() = wrongToken.back() == 'A' ? 'B' : 'A';
    const Answer wrong = post({{"name", "Ada"}, {"token", wrongToken}, {"recording", second}});
    EXPECT_EQ(wrong.status, 403) << wrong.body.dump();
    const Answer kept = post({{"name", "Ada"}, {"token", token}, {"recording", second}});
    EXPECT_EQ(kept.status, 200) << kept.body.dump();
    EXPECT_FALSE(kept.body.contains("token")) << "a claimed name keeps its token";

    const Answer again = post({{"name", "Ada"}, {"token", token}, {"recording", first.recording}});
    EXPECT_EQ(again.status, 409) << again.body.dump();
    // The refusal of a repeated game names the id under which it is already kept.
    EXPECT_EQ(again.body["id"], claimed.body["id"]);
    const Answer elsewhere = post({{"name", "Bob"}, {"recording", first.recording}});
    EXPECT_EQ(elsewhere.status, 409) << "the same recording under another name is still sent before";
    EXPECT_EQ(get("/api/games/" + std::to_string(claimed.body["id"].get<long long>()))->status, 200);
}

TEST_P(HallServiceTest, RefusesWhatItCannotProveOrRead) {
    const auto game = autoplayGame(6000.0f);
    // Raises the points in the recorded end by 30 and leaves the moves as they are, so the replay
    // ends with fewer points than the text claims.
    records::RecordedEnd forged = game.end;
    forged.points += 30;
    std::string forgedText = game.recording;
    const std::string endLine = records::recordedEndLine(game.end);
    forgedText.replace(forgedText.find(endLine), endLine.size(), records::recordedEndLine(forged));
    std::string withVerb = game.recording;
    // Skipping the line feed that was found puts the insertion at the start of the first time
    // line, so the new verb gets a line of its own.
    withVerb.insert(withVerb.find("\ntime ") + 1, "set 3 score 9990\n");
    // The comment fills 1048577 bytes less the recording's size; with its line feed and the
    // recording the text has 1048578, two more than allowed. The game in it is a good one, so its
    // length is the sole reason to refuse it.
    const std::string overLong = std::string((1 << 20) + 1 - game.recording.size(), '#') + "\n" + game.recording;
    // 64 MiB of comment lines in a payload of about 64 kB.
    const std::string bomb = replayPayload(std::string(64 << 20, '#'));
    ASSERT_LT(bomb.size(), 200000u);

    struct Case {
        const char* what;
        std::string body;
        int status;
        // Part of the reason expected in the answer's "refused" field, not the whole of it.
        const char* refusal;
        httplib::Headers headers = {};
    };
    // dump() escapes control characters, so a name with an escape byte still travels as valid JSON
    // and is refused for the name itself.
    const auto game_ = [](const std::string& name, const std::string& recording) {
        return json{{"name", name}, {"recording", recording}}.dump();
    };
    // Statuses follow the kind of refusal: 400 for a malformed request, 422 for a recording that
    // reads but proves nothing, 413 for one that is too long or a payload that cannot be unpacked.
    // In the last case the body is plain text, and the header alone brings the 415.
    for (const Case& c : {
             Case{"no JSON", "{name", 400, "not JSON"},
             Case{"no recording", json{{"name", "Cy"}}.dump(), 400, "no recording"},
             Case{"no name", json{{"recording", game.recording}}.dump(), 400, "a name is needed"},
             Case{"a control character", game_("Cy\x1b[31m", game.recording), 400, "printable"},
             Case{"a line feed", game_("Cy\nDi", game.recording), 400, "printable"},
             Case{"a long name", game_(std::string(21, 'c'), game.recording), 400, "at most 20"},
             Case{"blank ends", game_(" Cy", game.recording), 400, "blank"},
             Case{"a forged end", game_("Cy", forgedText), 422, "does not reach its recorded end"},
             Case{"a refused verb", game_("Cy", withVerb), 422, "says more than a recording"},
             Case{"an over-long recording", game_("Cy", overLong), 413, "longer than 1048576"},
             Case{"a deflate bomb", json{{"name", "Cy"}, {"payload", bomb}}.dump(), 413, "longer than 1048576"},
             Case{"a broken payload", json{{"name", "Cy"}, {"payload", "!!"}}.dump(), 413, "not base64url"},
             Case{"a compressed body",
                  game_("Cy", game.recording),
                  415,
                  "Content-Encoding",
                  {{"Content-Encoding", "gzip"}}},
         }) {
        const Answer answer = postText(c.body, c.headers);
        EXPECT_EQ(answer.status, c.status) << c.what << ": " << answer.body.dump();
        // value() below throws on anything but an object, so the test has to stop here first.
        ASSERT_TRUE(answer.body.is_object()) << c.what;
        EXPECT_NE(answer.body.value("refused", "").find(c.refusal), std::string::npos)
            << c.what << ": " << answer.body.dump();
    }
    // Nothing refused was kept: the name is still free for its first game.
    const Answer kept = post(json{{"name", "Cy"}, {"payload", replayPayload(game.recording)}});
    EXPECT_EQ(kept.status, 200) << kept.body.dump();
    // A token is handed out with a name's first game only, so its presence shows that no refused
    // request claimed the name. The 200 shows the same for the recording.
    EXPECT_TRUE(kept.body.contains("token"));
}

TEST_P(HallServiceTest, BoardsShowNamesAsText) {
    // Exactly 20 characters, the longest name the service takes, so it gets past the length check
    // and reaches the page.
    const std::string name = "<script>a&b</script>";
    const Answer kept = post({{"name", name}, {"recording", autoplayGame(7000.0f).recording}});
    ASSERT_EQ(kept.status, 200) << kept.body.dump();
    // Quotes come first in this name, as they would end an HTML attribute that the name was
    // written into.
    const Answer quoted = post({{"name", "\"'><img src=x>"}, {"recording", autoplayGame(7001.0f).recording}});
    ASSERT_EQ(quoted.status, 200) << quoted.body.dump();

    const auto page = get("/alltime/D100");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_NE(page->body.find("&lt;script&gt;a&amp;b&lt;/script&gt;"), std::string::npos) << page->body;
    EXPECT_NE(page->body.find("&quot;&#39;&gt;&lt;img src=x&gt;"), std::string::npos) << page->body;
    // Holds for the whole page, so the board cannot carry a plain script tag of its own without
    // failing here.
    EXPECT_EQ(page->body.find("<script>"), std::string::npos);
    EXPECT_EQ(page->body.find("<img"), std::string::npos);
    EXPECT_NE(page->get_header_value("Content-Security-Policy").find("default-src 'none'"), std::string::npos);
    const json board = json::parse(get("/api/boards/alltime/D100")->body);
    std::set<std::string> names;
    for (const auto& row : board["games"]) names.insert(row["name"]);
    // The JSON board gives the name as it was sent; escaping belongs to the HTML page.
    EXPECT_TRUE(names.count(name));
}

TEST_P(HallServiceTest, GamesSentAtOnceAreAllKept) {
    constexpr int kClients = 6;
    constexpr int kGames = 4;
    std::vector<std::string> recordings;
    // The 24 games start at different times and so are different recordings. They are made before
    // any thread starts, leaving just the sending to run at once.
    for (int i = 0; i < kClients * kGames; ++i)
        recordings.push_back(autoplayGame(8000.0f + static_cast<float>(i)).recording);
    // One list for each client, made in advance: a thread appends to its own list and the outer
    // vector never grows, so no lock is needed.
    std::vector<std::vector<long long>> ids(kClients);
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c) {
        // c is captured by value because the loop goes on changing it; the other variables live
        // until the threads are joined.
        clients.emplace_back([&, c] {
            httplib::Client client("127.0.0.1", port_);
            client.set_read_timeout(60, 0);
            std::string token;
            for (int g = 0; g < kGames; ++g) {
                // Each client takes its own stretch of four recordings: client 2's game 3 is
                // number 2 * 4 + 3 = 11.
                json body = {{"name", "client " + std::to_string(c)}, {"recording", recordings[c * kGames + g]}};
                if (!token.empty()) body["token"] = token;
                const auto result = client.Post("/api/games", body.dump(), "application/json");
                // A failed request is passed over here and shows up later as a list shorter than
                // kGames.
                if (!result || result->status != 200) continue;
                const json kept = json::parse(result->body);
                if (kept.contains("token")) token = kept["token"];
                ids[c].push_back(kept["id"]);
            }
        });
    }
    // The lists may be read only after the join.
    for (auto& client : clients) client.join();
    for (int c = 0; c < kClients; ++c) {
        EXPECT_EQ(ids[c].size(), static_cast<std::size_t>(kGames)) << "client " << c;
        for (const long long id : ids[c]) EXPECT_EQ(get("/api/games/" + std::to_string(id))->status, 200) << id;
    }
}

TEST_P(HallServiceTest, TooManyGamesUnderANameAreToldToWait) {
    finish();
    ServiceSettings settings;
    settings.perNamePerMinute = 1;  // a burst of 5, then one a minute
    start(settings);
    std::string token;
    int statusOfLast = 0;
    std::string retryAfter;
    // The first five games use up the burst and must be kept, and the seventh must be refused. The
    // sixth is not checked, since another game may have been earned by then if the run is slow.
    for (int i = 0; i < 7; ++i) {
        json body = {{"name", "Dee"}, {"recording", autoplayGame(9000.0f + static_cast<float>(i)).recording}};
        if (!token.empty()) body["token"] = token;
        const Answer answer = post(body);
        if (answer.body.contains("token")) token = answer.body["token"];
        statusOfLast = answer.status;
        retryAfter = answer.retryAfter;
        if (i < 5) {
            EXPECT_EQ(answer.status, 200) << i << ": " << answer.body.dump();
        }
    }
    EXPECT_EQ(statusOfLast, 429);
    EXPECT_FALSE(retryAfter.empty());
    // The count is kept for each name, so a new name is served while Dee has to wait.
    EXPECT_EQ(post({{"name", "Eve"}, {"recording", autoplayGame(9100.0f).recording}}).status, 200)
        << "another name is not held up";
}

// A client that sends half a request and stalls is cut off, and the others are still served.
TEST_P(HallServiceTest, AHalfSentRequestIsCut) {
    finish();
    ServiceSettings settings;
    settings.requestTimeout = std::chrono::seconds(1);
    start(settings);
    // A raw socket, because the HTTP client would send its request whole.
    const int stalled = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port_));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(stalled, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // The headers are complete and promise 1000 bytes, but only 8 of the body follow, so the
    // server is left waiting for the other 992.
    const std::string half = "POST /api/games HTTP/1.1\r\nHost: x\r\nContent-Length: 1000\r\n\r\n{\"name\":";
    ASSERT_EQ(::send(stalled, half.data(), half.size(), 0), static_cast<ssize_t>(half.size()));
    // Far beyond the server's 1 s, so that only a server that never cuts fails here.
    const timeval wait{30, 0};
    ::setsockopt(stalled, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    // Sent while the stalled connection is still open, which shows that it does not hold up other
    // clients.
    EXPECT_EQ(post({{"name", "Kim"}, {"recording", autoplayGame(9500.0f).recording}}).status, 200);
    char answer[512];
    ssize_t got = 0;
    std::string whole;
    while ((got = ::recv(stalled, answer, sizeof answer, 0)) > 0) whole.append(answer, static_cast<std::size_t>(got));
    // recv gives 0 when the other side has closed in order and -1 when the 30 s run out, so the
    // last value tells the two apart.
    EXPECT_EQ(got, 0) << "the server closed the stalled connection: " << whole;
    ::close(stalled);
}

// A daily is taken on its date and the day after, at its date's daily time only, and only the
// first of a name for a date is ranked on that date's board.
TEST_P(HallServiceTest, DailiesAreTakenOnTheirDateAtTheirDailyTime) {
    finish();
    ServiceSettings settings;
    // A fixed clock: which dates are open depends on now, and with the real one the dates below
    // would soon be closed.
    settings.now = [] { return 1798761600LL + 12LL * 3600; };  // 2027-01-01 12:00 UTC
    start(settings);
    const std::string today = testing::dailyGame("2027-01-01");
    const Answer kept = post({{"name", "Lu"}, {"recording", today}});
    ASSERT_EQ(kept.status, 200) << kept.body.dump();
    EXPECT_EQ(kept.body["daily"], "2027-01-01");
    EXPECT_EQ(kept.body["ranked"], true);
    const std::string token = kept.body["token"];
    // Two mazes make this a different and better game than the first. It goes unranked all the
    // same, as the name already has a daily for the date.
    EXPECT_EQ(
        post({{"name", "Lu"}, {"token", token}, {"recording", testing::dailyGame("2027-01-01", 2)}}).body["ranked"],
        false);
    EXPECT_EQ(post({{"name", "Mo"}, {"recording", testing::dailyGame("2026-12-31")}}).status, 200) << "yesterday's";

    std::string wrongTime = today;
    const auto at = wrongTime.find("\ntime ") + 1;
    // Replaces the first time line up to its line feed and leaves the daily line, so the recording
    // is wrong in its time alone.
    wrongTime.replace(at, wrongTime.find('\n', at) - at, "time 12:00:00.00");
    struct Case {
        const char* what;
        std::string recording;
        const char* refusal;
    };
    for (const Case& c : {
             Case{"a wrong daily time", wrongTime, "is not the daily time"},
             Case{"an old daily", testing::dailyGame("2026-12-29"), "is closed"},
             Case{"a daily to come", testing::dailyGame("2027-01-02"), "has not begun"},
         }) {
        // The name can be used three times without a token because none of these games is kept.
        const Answer answer = post({{"name", "No"}, {"recording", c.recording}});
        EXPECT_EQ(answer.status, 422) << c.what << ": " << answer.body.dump();
        EXPECT_NE(answer.body.value("refused", "").find(c.refusal), std::string::npos)
            << c.what << ": " << answer.body.dump();
    }
    const json board = json::parse(get("/api/boards/daily")->body);
    // Asked without a date, the board is that of the clock's day. Mo's game belongs to the day
    // before and is not on it.
    ASSERT_EQ(board["games"].size(), 1u) << board.dump();
    EXPECT_EQ(board["games"][0]["name"], "Lu");
    EXPECT_EQ(board["games"][0]["mazes"], 1) << "the first daily of the name, not its better second";
}

// The store's side of the daily (no recording with a `daily` line is needed for it): only the
// first daily of a name for a date is on that date's board.
TEST_P(HallServiceTest, OnlyTheFirstDailyOfANameForADateIsRanked) {
    // Goes straight to the store, past the replay and the clock of the service. The token depends
    // on the name alone, so it fits each later game of that name, while n keeps recordings and
    // hashes apart.
    const auto daily = [](const std::string& name, const std::string& date, std::int64_t points, int n) {
        ProvenGame game{points, 1, 100, 100000, date};
        return Submission{
            name, name + " token", name + " token", "recording " + std::to_string(n), "hash " + std::to_string(n),
            game, 1798761600};
    };
    EXPECT_TRUE(store_->submit(daily("Ida", "2027-01-01", 30, 1)).ranked);
    EXPECT_FALSE(store_->submit(daily("Ida", "2027-01-01", 900, 2)).ranked) << "a better second try is not ranked";
    // The rule counts by name and date together: Ida is ranked again on the next day, and Jo on
    // the same day.
    EXPECT_TRUE(store_->submit(daily("Ida", "2027-01-02", 60, 3)).ranked);
    EXPECT_TRUE(store_->submit(daily("Jo", "2027-01-01", 90, 4)).ranked);
    const auto board = store_->dailyBoard("2027-01-01", 10);
    ASSERT_EQ(board.size(), 2u);
    EXPECT_EQ(board[0].name, "Jo");
    EXPECT_EQ(board[1].name, "Ida");
    // Her first 30 points stand; the 900 of the second try do not replace them.
    EXPECT_EQ(board[1].points, 30);
    // The service reads the same store, so games submitted directly appear over HTTP too.
    const json page = json::parse(get("/api/boards/daily/2027-01-01")->body);
    EXPECT_EQ(page["games"].size(), 2u);
    // The days come newest first, and the day that was asked for is among them.
    EXPECT_EQ(page["earlier_days"], json({"2027-01-02", "2027-01-01"}));
}

// The parameter is both the value start() compares and the end of the test's name, so a changed
// spelling here must be changed there as well; any value but postgresql takes the SQLite branch.
INSTANTIATE_TEST_SUITE_P(Databases, HallServiceTest, ::testing::Values("sqlite", "postgresql"),
                         [](const ::testing::TestParamInfo<std::string>& database) { return database.param; });

}  // namespace
}  // namespace tavlik::server
