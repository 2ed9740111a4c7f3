// A game as a link: raw deflate in base64url, read back with a cap on what it inflates to, and
// every damaged form refused with one line.
#include "records/system/recording_link.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "recorded_games.h"
#include "records/link_text.h"
#include "script/runner_script.h"
#include "sim/recording_check.h"

namespace tavlik::records {
namespace {

const std::string kRecording =
    "# A Tavlik game: tavlik_headless plays it back.\n"
    "args /D50\n"
    "time 12:00:00.00\n"
    "key 4 6\n"
    "key 30 ESC\n"
    "# recorded end: points=6 mazes=0 polls=30 digest=0123456789abcdef\n"
    "end 31\n";

TEST(Base64url, RoundTripsEveryLengthAndRefusesOtherAlphabetsAndPadding) {
    std::string bytes;
    for (int length = 0; length < 12; ++length) {
        const std::string text = base64url(bytes);
        EXPECT_EQ(text.find_first_of("+/="), std::string::npos) << text;
        EXPECT_EQ(fromBase64url(text), bytes) << length;
        bytes += static_cast<char>(0xF0 + length);
    }
    EXPECT_EQ(base64url("\xfb\xff"), "-_8");
    for (const char* refused : {"ab+c", "ab/c", "abc=", "a", "abcde", "ab c", "-_9"}) {
        EXPECT_FALSE(fromBase64url(refused)) << refused;
    }
}

TEST(RecordingLink, ALinkOrItsBarePayloadGivesTheRecordingBack) {
    const std::string link = recordingLink("https://example.org/tavlik.html", kRecording);
    ASSERT_TRUE(link.starts_with("https://example.org/tavlik.html#r=")) << link;
    const std::string payload = link.substr(link.find("#r=") + 3);
    std::string why;
    EXPECT_EQ(recordingFromLink(link, why), kRecording) << why;
    EXPECT_EQ(recordingFromLink(payload, why), kRecording) << why;
}

TEST(RecordingLink, DamagedPayloadsAreRefusedWithOneLine) {
    const std::string payload = base64url(deflateRaw(kRecording));
    const std::string deflated = deflateRaw(kRecording);
    std::string flipped = deflated;
    flipped[2] = static_cast<char>(flipped[2] ^ 0x40);
    struct Case {
        const char* name;
        std::string link;
        const char* why;
    };
    for (const Case& c : {
             Case{"empty", "tavlik.html#r=", "holds no game"},
             Case{"not base64url", "tavlik.html#r=abc$def", "not written in base64url"},
             Case{"a length no encoding has", "A" + payload.substr(0, payload.size() / 4 * 4),
                  "not a whole base64url text"},
             Case{"cut off", base64url(deflated.substr(0, deflated.size() / 2)), "cut off"},
             Case{"more after its end", base64url(deflated + "xyz"), "followed by bytes"},
             Case{"over-long", "#r=" + std::string(kMostPayloadChars + 1, 'A'), "longer than any game's"},
         }) {
        std::string why;
        EXPECT_FALSE(recordingFromLink(c.link, why)) << c.name;
        EXPECT_NE(why.find(c.why), std::string::npos) << c.name << ": " << why;
        EXPECT_EQ(why.find('\n'), std::string::npos) << c.name;
    }
    // A flipped bit either breaks the stream or changes the text (the recording reader and the
    // digest tell the rest); it never gives the same recording back.
    std::string why;
    EXPECT_NE(recordingFromLink(base64url(flipped), why), kRecording);
}

TEST(RecordingLink, ABombIsRefusedWhileItInflates) {
    // 8 MiB of one byte deflate to about 8 KiB. Half of the stream is refused as too large, not
    // as cut off: the cap stops the inflating before the cut is ever reached.
    const std::string bomb = deflateRaw(std::string(std::size_t{8} << 20, 'A'));
    ASSERT_LT(bomb.size(), std::size_t{16} << 10);
    for (const std::string& stream : {bomb, bomb.substr(0, bomb.size() / 2)}) {
        std::string why;
        EXPECT_FALSE(inflateRaw(stream, kMostLinkRecordingBytes, why));
        EXPECT_EQ(why, "the link's game unpacks to more than 1 MiB");
    }
    std::string why;
    EXPECT_EQ(inflateRaw(deflateRaw(std::string(kMostLinkRecordingBytes, 'A')), kMostLinkRecordingBytes, why),
              std::string(kMostLinkRecordingBytes, 'A'))
        << "exactly the cap is still read";
}

TEST(PageAddress, APathBecomesAFileUrlAndAnAddressStaysAsItIs) {
    std::string why;
    EXPECT_EQ(pageAddress("/usr/share/tavlik/tavlik.html", why), "file:///usr/share/tavlik/tavlik.html");
    EXPECT_EQ(pageAddress("/home/a b/t%.html", why), "file:///home/a%20b/t%25.html");
    EXPECT_EQ(pageAddress("https://tavlik.example/play/", why), "https://tavlik.example/play/");
    EXPECT_FALSE(pageAddress("https://tavlik.example/#x", why));
    EXPECT_EQ(why, "a page's address for a link cannot hold a '#'");
}

// The golden games, recorded as the terminal records them and ended by Escape where their
// scripts stop (the three-maze one at level 4), kept in tests/records/golden_games for the
// page's tests; as links, made and read by the terminal's codec, they replay on simulated time
// to their recorded ends. TAVLIK_UPDATE_GOLDEN=1 writes the files anew.
TEST(RecordingLink, TheGoldenGamesReplayFromTheirLinksToTheirEnds) {
    struct Game {
        const char* name;
        const char* script;
        std::uint64_t level;
        std::int64_t mazes;
    };
    const std::string folder = std::string(TAVLIK_SOURCE_DIR) + "/tests/records/golden_games/";
    for (const Game& game : {Game{"first_maze", "first_maze", 0, 0}, Game{"pause", "pause", 0, 0},
                             Game{"three_mazes", "forty_mazes", 4, 3}, Game{"forty_mazes", "forty_mazes", 0, 40}}) {
        std::ifstream file(std::string(TAVLIK_SOURCE_DIR) + "/tests/tools/golden/" + game.script + ".script");
        const script::Script golden = script::readScript(file, {});
        const auto recordings = tools::recordGoldenGame(golden, game.level != 0 ? game.level : golden.endLevel);
        ASSERT_EQ(recordings.size(), 1u) << game.name;
        const std::string& recording = recordings.front();
        if (std::getenv("TAVLIK_UPDATE_GOLDEN") != nullptr)
            std::ofstream(folder + game.name + ".recording") << recording;
        std::ifstream kept(folder + game.name + ".recording");
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), recording) << game.name;

        std::string why;
        const auto back = recordingFromLink(recordingLink("tavlik.html", recording), why);
        ASSERT_TRUE(back) << game.name << ": " << why;
        const sim::RecordingCheck check = sim::checkRecording(*back);
        EXPECT_EQ(check.fault, "") << game.name;
        EXPECT_EQ(check.reached, check.recorded) << game.name;
        EXPECT_EQ(check.recorded.mazes, game.mazes) << game.name;
    }
}

}  // namespace
}  // namespace tavlik::records
