/*
 * Checks how the bytes a terminal or the page sends become the key texts the game reads, and that
 * replies, mouse reports and broken sequences leave no keys behind. Tables of byte strings and
 * expected keys run through decodeAll(), whole and cut into pieces, while Typing and the timing
 * tests place pauses between the bytes. Time is a value handed to feed() and expire(), so no test
 * sleeps and each wait is exact. The last tests cover the keys waiting between polls, which must
 * stay few however fast they arrive.
 */
#include "console/key_decoder.h"
#include "console/keyboard_input.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

namespace tavlik::console {
namespace {

using namespace std::chrono_literals;
using TimePoint = KeyboardInput::TimePoint;

// The text of an extended key: a zero byte, then the scan code, so ext(72) is the two bytes 0 and
// 72. The braces build it from single characters; a string literal would end at its zero byte.
// Codes above 127, such as 133 for F11, fit through the cast to char.
std::string ext(int scanCode) { return std::string{'\0', static_cast<char>(scanCode)}; }

// Takes out the keys that are ready. It does not call expire(), so bytes still held back as a
// possible sequence stay there, and a test that expects them must let the wait pass first.
std::vector<std::string> drain(KeyboardInput& decoder) {
    std::vector<std::string> keys;
    while (decoder.hasKey()) keys.push_back(decoder.nextKey());
    return keys;
}

// Decodes bytes that arrived together, in reads that end at `cuts`, once the escape wait has
// passed.
std::vector<std::string> decodeAll(const std::string& bytes, const std::vector<std::size_t>& cuts = {}) {
    // A new decoder for each call, so nothing held back by one case or one way of cutting can
    // reach the next.
    KeyDecoder reader;
    std::vector<std::string> keys;
    const auto sink = [&keys](std::string key) { keys.push_back(std::move(key)); };
    const TimePoint start{};
    std::size_t from = 0;
    for (const std::size_t cut : cuts) {
        // `cuts` holds end positions in rising order. For ESC [ A with cuts {1, 2} this loop feeds
        // ESC and then [, and the call after it feeds A. All pieces carry the same time, so the
        // escape wait cannot pass between them and a difference in the keys can only come from the
        // cutting.
        reader.feed(std::string_view(bytes).substr(from, cut - from), start, sink);
        from = cut;
    }
    reader.feed(std::string_view(bytes).substr(from), start, sink);
    // Settles what is still held back: a lone ESC becomes Escape, and ESC O, which could have
    // begun a longer sequence, becomes Alt+O, ext(24).
    reader.expire(start + 1s, sink);
    return keys;
}

// `bytes` is made from a literal in most rows, which stops at a zero byte, so the row whose input
// is a zero byte builds its string by count instead.
struct KeyCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> keys;
};

// Both tests below run for each row of each table instantiated on this fixture: kKeyCases here and
// kReplyCases further down.
class KeySequences : public ::testing::TestWithParam<KeyCase> {};

// Every way of cutting `bytes` into two or three reads.
std::vector<std::vector<std::size_t>> everyCut(const std::string& bytes) {
    // Three bytes give {1}, {1, 2} and {2}; n bytes give n(n-1)/2 ways. A single byte gives none,
    // so the split test has nothing to compare for such a row. The count grows with the square: 66
    // bytes already mean 2145 decodings, and 10,000 bytes would mean about 50 million.
    std::vector<std::vector<std::size_t>> cuts;
    for (std::size_t first = 1; first < bytes.size(); ++first) {
        cuts.push_back({first});
        for (std::size_t second = first + 1; second < bytes.size(); ++second) cuts.push_back({first, second});
    }
    return cuts;
}

void expectSameKeysWhereverCut(const KeyCase& tested) {
    for (const auto& cuts : everyCut(tested.bytes)) {
        EXPECT_EQ(decodeAll(tested.bytes, cuts), tested.keys)
            << "read in pieces ending at " << ::testing::PrintToString(cuts);
    }
}

// GoogleTest takes only letters, digits and underscores in these names, so the other characters
// become underscores. Names must also stay distinct within a table after that: "f1 f5" and "f1-f5"
// would collide.
std::string caseName(const ::testing::TestParamInfo<KeyCase>& testInfo) {
    std::string name = testInfo.param.name;
    for (char& each : name) {
        if (!std::isalnum(static_cast<unsigned char>(each))) each = '_';
    }
    return name;
}

TEST_P(KeySequences, DecodeToPcKeyTexts) { EXPECT_EQ(decodeAll(GetParam().bytes), GetParam().keys); }

TEST_P(KeySequences, SplitAnywhereGiveTheSameKeys) { expectSameKeysWhereverCut(GetParam()); }

// Some literals are split in two because a hex escape takes in every hex digit that follows:
// "\x1bA" would be read as one escape, not as ESC and A. Rows often end in a plain key, which
// shows where the dropped part stops. In "utf-8 mouse report then a character" the report's three
// values are the space, the ! and the first é; the second é is therefore typed, and comes out as
// its CP437 byte \x82.
const KeyCase kKeyCases[] = {
    {"plain characters", "a8 Z", {"a", "8", " ", "Z"}},
    {"enter backspace tab", "\r\x7f\b\t", {"\r", "\b", "\b", "\t"}},
    {"control letters", "\x01\x1a", {"\x01", "\x1a"}},
    {"ctrl 2 is extended 3", std::string(1, '\0'), {ext(3)}},
    {"lone escape", "\x1b", {"\x1b"}},
    {"csi arrows", "\x1b[A\x1b[B\x1b[D\x1b[C", {ext(72), ext(80), ext(75), ext(77)}},
    {"ss3 arrows", "\x1bOA\x1bOB\x1bOD\x1bOC", {ext(72), ext(80), ext(75), ext(77)}},
    {"home end xterm", "\x1b[H\x1b[F\x1bOH\x1bOF", {ext(71), ext(79), ext(71), ext(79)}},
    {"tilde editing keys",
     "\x1b[1~\x1b[2~\x1b[3~\x1b[4~\x1b[5~\x1b[6~\x1b[7~\x1b[8~",
     {ext(71), ext(82), ext(83), ext(79), ext(73), ext(81), ext(71), ext(79)}},
    {"f1 to f4 ss3", "\x1bOP\x1bOQ\x1bOR\x1bOS", {ext(59), ext(60), ext(61), ext(62)}},
    {"f1 to f5 tilde", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~", {ext(59), ext(60), ext(61), ext(62), ext(63)}},
    {"f6 to f12",
     "\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~",
     {ext(64), ext(65), ext(66), ext(67), ext(68), ext(133), ext(134)}},
    {"linux console f1 f5", "\x1b[[A\x1b[[E", {ext(59), ext(63)}},
    {"xterm shift ctrl alt f1", "\x1b[1;2P\x1b[1;5P\x1b[1;3P", {ext(84), ext(94), ext(104)}},
    {"xterm modified f5 f12", "\x1b[15;2~\x1b[24;5~\x1b[24;3~", {ext(88), ext(138), ext(140)}},
    {"rxvt shifted f3 f10", "\x1b[25~\x1b[34~", {ext(86), ext(93)}},
    {"rxvt ctrl and shift tilde", "\x1b[11^\x1b[5^\x1b[23$", {ext(94), ext(132), ext(135)}},
    {"xterm ctrl arrows", "\x1b[1;5A\x1b[1;5B\x1b[1;5D\x1b[1;5C", {ext(141), ext(145), ext(115), ext(116)}},
    {"ctrl home end pgup pgdn", "\x1b[1;5H\x1b[1;5F\x1b[5;5~\x1b[6;5~", {ext(119), ext(117), ext(132), ext(118)}},
    {"rxvt ctrl arrows", "\x1bOa\x1bOb\x1bOd\x1bOc", {ext(141), ext(145), ext(115), ext(116)}},
    {"shift arrows are plain", "\x1b[1;2A\x1b[a", {ext(72), ext(72)}},
    {"shift tab", "\x1b[Z", {ext(15)}},
    {"alt letters and digits",
     "\x1bq\x1b"
     "A\x1bm\x1b"
     "1\x1b"
     "9\x1b"
     "0",
     {ext(16), ext(30), ext(50), ext(120), ext(128), ext(129)}},
    {"alt f1 rxvt prefix", "\x1b\x1b[11~", {ext(104)}},
    {"keypad application digits", "\x1bOp\x1bOt\x1bOx\x1bOy", {"0", "4", "8", "9"}},
    {"keypad application others", "\x1bOM\x1bOk\x1bOm\x1bOn", {"\r", "+", "-", "."}},
    {"alt o settles after wait", "\x1bO", {ext(24)}},
    {"no translation dropped", "\x1b\x7f\x1b\r\x1b-\x1b[1;3A\x1b[E\x1bOE\x1b[3;5~x", {"x"}},
    {"focus and mouse reports dropped", "\x1b[I\x1b[O\x1b[<0;10;5M\x1b[<0;10;5m\x1b[M !!y", {"y"}},
    {"x10 mouse report with high bytes", "\x1b[M\x20\xff\xe0\x1b[M\x60\xc3\x21y", {"y"}},
    {"utf-8 mouse report", "\x1b[M\x20\xc3\xa0\xdf\xbf\x1b[M\xc2\x80\xc4\x80!y", {"y"}},
    {"utf-8 mouse report then a character", "\x1b[M !\xc3\xa9\xc3\xa9", {"\x82"}},
    {"sgr and urxvt mouse reports", "\x1b[<64;65535;65535M\x1b[<0;1;1m\x1b[32;10;5M\x1b[35;200;100My", {"y"}},
    {"escape twice", "\x1b\x1b", {"\x1b", "\x1b"}},
    {"escape three times", "\x1b\x1b\x1b", {"\x1b", "\x1b", "\x1b"}},
    {"escape then alt x", "\x1b\x1bx", {"\x1b", ext(45)}},
    {"osc colour reply ended by st", "\x1b]10;rgb:6666/6666/6666\x1b\\6", {"6"}},
    {"osc colour reply ended by bel", "\x1b]11;rgb:yyyy/0000/0000\x07n", {"n"}},
    {"dcs apc pm sos",
     "\x1b"
     "P1$r0;1m\x1b\\\x1b_Gi=31;OK\x1b\\\x1b^yes\x1b\\\x1bXy 6\x07"
     "4",
     {"4"}},
    {"title with utf-8", "\x1b]lcaf\xc3\xa9 6\x1b\\y", {"y"}},
    {"escape after a string", "\x1b]10;66\x07\x1b", {"\x1b"}},
    {"string ended by a key sequence", "\x1b]10;66\x1b[A", {ext(72)}},
    {"string broken off by a typed control byte",
     "\x1b"
     "P66\r6",
     {"\r", "6"}},
    {"rxvt alt prefix before a string", "\x1b\x1b]2;y\x07", {"\x1b"}},
    {"unknown csi dropped", "\x1b[99~\x1b[27;5;9~\x1b[97uq", {"q"}},
    {"cp437 letters from utf-8", "\xc3\xa9\xe2\x96\x88", {"\x82", "\xdb"}},
    {"utf-8 without cp437 glyph dropped",
     "\xe2\x82\xac"
     "b",
     {"b"}},
    {"broken utf-8 dropped",
     "\xc3(\xff"
     "c",
     {"(", "c"}},
};

INSTANTIATE_TEST_SUITE_P(All, KeySequences, ::testing::ValuesIn(kKeyCases), caseName);

// A control sequence too long to be a key is dropped whole, up to and including its final
// byte: nothing of it may come out as keys, however the reads split it (a digit would steer).
const std::string kTooLong = std::string(32, '>');
// The 26 zeros lengthen the first parameter without changing its value of 1, so only the length is
// put to the test. The first two rows of kLongCases mark the limit: these 32 bytes are still a
// key, and one more zero makes 33, which are dropped. Both this string and kTooLong must stay
// above that table, as they are initialised in the order they are defined and the table copies
// from them.
const std::string kLongestKey = "\x1b[" + std::string(26, '0') + "1;5A";  // 32 bytes: Ctrl+Up

class LongSequences : public ::testing::TestWithParam<KeyCase> {};

TEST_P(LongSequences, DecodeWholeOrSplit) {
    EXPECT_EQ(decodeAll(GetParam().bytes), GetParam().keys);
    expectSameKeysWhereverCut(GetParam());
}

// The letter after each sequence must survive, which shows that dropping stops at the right byte.
// A $ ends a long CSI, so d is a key, but not a long SS3, where "$5A" is dropped up to its A and
// only f is left. A control byte or a new ESC breaks a sequence off and still counts itself: \r
// comes out, and so do the two 4s behind it.
const KeyCase kLongCases[] = {
    {"longest key still a key", kLongestKey + "a", {ext(141), "a"}},
    {"one byte longer dropped", "\x1b[0" + kLongestKey.substr(2) + "a", {"a"}},
    {"intermediates and parameters",
     "\x1b[!!" + kTooLong +
         "!!!C"
         "b",
     {"b"}},
    {"digits in the tail do not steer",
     "\x1b[" + std::string(40, '8') +
         "~"
         "6",
     {"6"}},
    {"many parameters",
     "\x1b[1" + std::string(60, ';') +
         "5A"
         "c",
     {"c"}},
    {"dollar ends a long csi",
     "\x1b[" + kTooLong +
         "$"
         "d",
     {"d"}},
    {"long ss3",
     "\x1bO" + std::string(40, '5') +
         "x"
         "e",
     {"e"}},
    {"dollar does not end a long ss3",
     "\x1bO" + kTooLong +
         "$5"
         "A"
         "f",
     {"f"}},
    {"alt prefixed long csi",
     "\x1b\x1b[" + kTooLong +
         "A"
         "g",
     {"g"}},
    {"broken off by a control byte",
     "\x1b[" + kTooLong +
         "\r"
         "44",
     {"\r", "4", "4"}},
    {"broken off by another sequence", "\x1b[" + kTooLong + "\x1b[B", {ext(80)}},
    {"unfinished at the pause", "\x1b[" + kTooLong + "12", {}},
    {"unfinished then escape", "\x1b[" + kTooLong + "\x1b", {"\x1b"}},
    {"two in a row",
     "\x1b[" + kTooLong + "A\x1b[" + kTooLong +
         "B"
         "h",
     {"h"}},
};

INSTANTIATE_TEST_SUITE_P(All, LongSequences, ::testing::ValuesIn(kLongCases), caseName);

// Replies a terminal sends in its 8-bit or UTF-8 forms of the C1 controls, cursor-position
// reports and strings cancelled by CAN or SUB: none of them is a key, nor anything inside them.
const KeyCase kReplyCases[] = {
    {"8-bit osc",
     "\x9d"
     "10;rgb:8888/6666/4444\x9c"
     "a",
     {"a"}},
    {"8-bit osc ended by bel",
     "\x9d"
     "0;88\x07"
     "a",
     {"a"}},
    {"8-bit dcs apc pm sos",
     "\x90"
     "1$r8m\x9c\x9f"
     "G8\x9c\x9e"
     "8\x9c\x98"
     "8\x9c"
     "a",
     {"a"}},
    {"utf-8 osc",
     "\xc2\x9d"
     "10;rgb:8888/6666/4444\xc2\x9c"
     "a",
     {"a"}},
    {"utf-8 dcs ended by st",
     "\xc2\x90"
     "1$r8m\x1b\\"
     "a",
     {"a"}},
    {"utf-8 title holding a 0x9c continuation",
     "\xc2\x9d"
     "2;\xc5\x9c"
     "8\xc2\x9c"
     "a",
     {"a"}},
    {"8-bit and utf-8 cursor reports",
     "\x9b"
     "8;6R\xc2\x9b"
     "8;6R"
     "a",
     {"a"}},
    {"8-bit and utf-8 csi keys",
     "\x9b"
     "A\xc2\x9b"
     "B",
     {ext(72), ext(80)}},
    {"stray string terminators",
     "\x9c\xc2\x9c"
     "a",
     {"a"}},
    {"cursor position reports",
     "\x1b[8;6R\x1b[25;80R\x1b[1;40R\x1b[8;6H\x1b[2A"
     "a",
     {"a"}},
    {"modified f3 is still a key", "\x1b[1;5R\x1b[R", {ext(96), ext(61)}},
    {"can cancels a string",
     "\x1b]10;8\x18"
     "8",
     {"8"}},
    {"sub cancels a string",
     "\x1bP8\x1a"
     "a",
     {"a"}},
    {"can cancels an 8-bit string",
     "\x9d"
     "8\x18\xc2\x90"
     "8\x1a"
     "a",
     {"a"}},
};

// A second table on the same fixture needs its own prefix, since GoogleTest tells instantiations
// of one suite apart by it.
INSTANTIATE_TEST_SUITE_P(Replies, KeySequences, ::testing::ValuesIn(kReplyCases), caseName);

// A decoder fed as a terminal console feeds it, and the keys it gave.
class Typing {
public:
    // Time stands still here: bytes typed by calls with no pause() between them arrive at the same
    // instant, as if read in quick succession.
    void type(std::string_view bytes) { decoder_.feed(bytes, now_, sink()); }
    // Nothing comes for `length`.
    void pause(std::chrono::milliseconds length = 1s) {
        // The time moves first, so expire() sees the whole silence. A pause of exactly kEscapeWait
        // must already settle what is held back.
        now_ += length;
        decoder_.expire(now_, sink());
    }
    const std::vector<std::string>& keys() const { return keys_; }
    std::size_t pendingBytes() const { return decoder_.pendingBytes(); }

private:
    // The sink adds to this object's own list, so the keys of separate type() and pause() calls
    // gather in one sequence, in the order the decoder gave them.
    KeyDecoder::KeySink sink() {
        return [this](std::string key) { keys_.push_back(std::move(key)); };
    }
    KeyDecoder decoder_;
    std::vector<std::string> keys_;
    TimePoint now_{};
};

// A mouse report, once it has begun, is dropped whole however late its pieces come: here the
// rest comes one byte a second.
TEST(NotKeys, MouseReportsDroppedWholeHoweverLateThePieces) {
    const std::string reports[] = {"\x1b[M\x20\xff\xc5", "\x1b[M\x20\xc3\xa0\xdf\xbf", "\x1b[<0;66;44M"};
    for (const std::string& report : reports) {
        Typing typing;
        // Three bytes, ESC [ M or ESC [ <, are enough to tell a mouse report. A pause after ESC
        // alone would make it an Escape key, so the slow part starts only after these.
        typing.type(report.substr(0, 3));
        for (std::size_t at = 3; at < report.size(); ++at) {
            typing.pause();
            typing.type(report.substr(at, 1));
        }
        typing.pause();
        // A plain key after the report shows both faults at once: were the report thought
        // unfinished, the 5 would be swallowed, and were it given up too early, some of its bytes
        // would stand beside the 5.
        typing.type("5");
        typing.pause();
        EXPECT_EQ(typing.keys(), std::vector<std::string>{"5"}) << ::testing::PrintToString(report);
    }
}

// Replies far longer than any bound, arriving together in reads of any size: dropped whole up
// to their terminators, and nothing of them held meanwhile.
TEST(NotKeys, LongRepliesDroppedWholeInReadsOfAnySize) {
    std::string clipboard;  // an OSC 52 reply: base64 whose letters are keys
    while (clipboard.size() < 5200) clipboard += "MDBPRFkgNjY0NCA4ODg4";
    const std::string replies[] = {
        "\x1b]52;c;" + clipboard + "\x07",
        "\x1bP" + std::string(10'000, '8') + "\x1b\\",
        "\x9d"
        "52;c;" +
            clipboard + "\x9c",
        "\xc2\x90" + std::string(100'000, '8') + "\xc2\x9c",
    };
    for (const std::string& reply : replies) {
        // From one byte at a time to the whole reply at once. In the last case the 6 comes in a
        // read of its own, as `bytes` is one longer than the reply.
        for (const std::size_t read : {std::size_t{1}, std::size_t{256}, std::size_t{4096}, reply.size()}) {
            Typing typing;
            const std::string bytes = reply + "6";
            for (std::size_t at = 0; at < bytes.size(); at += read) {
                typing.type(std::string_view(bytes).substr(at, read));
                // Checked after each read, so the bound holds in the middle of a reply too and not
                // only at its end. ASSERT leaves the test at the first failure; with one-byte
                // reads EXPECT could report it 100,000 times.
                ASSERT_LE(typing.pendingBytes(), KeyDecoder::kLongestSequence);
            }
            typing.pause();
            EXPECT_EQ(typing.keys(), std::vector<std::string>{"6"})
                << reply.size() << "-byte reply in reads of " << read;
        }
    }
}

// A string that is never terminated ends at the first pause, and none of it is a key: what
// comes after the pause is read as keys again.
TEST(NotKeys, NeverTerminatedStringEndsAtAPause) {
    struct Unterminated {
        const char* name;
        std::string bytes;
        std::vector<std::string> keys;  // what the bytes gave, before the key typed after the pause
    };
    // Where the cut falls decides what is left. An ESC at the end may be the first half of the
    // terminator ESC \, but when nothing follows it, it counts as Escape. The \xc2 that may begin
    // the UTF-8 terminator is no key by itself and is dropped with the string.
    const Unterminated cases[] = {
        {"osc", "\x1b]10;rgb:6666/6666", {}},
        {"dcs of any length", "\x1bP" + std::string(50'000, '8'), {}},
        {"8-bit osc",
         "\x9d"
         "10;66",
         {}},
        {"utf-8 apc",
         "\xc2\x9f"
         "G66",
         {}},
        {"cut inside a utf-8 character", "\x1b]2;caf\xc3", {}},
        {"cut at its ST's first half: the ESC is Escape", "\x1b]10;66\x1b", {"\x1b"}},
        {"cut at a utf-8 ST's first half", "\x1b]10;66\xc2", {}},
    };
    for (const Unterminated& c : cases) {
        Typing typing;
        typing.type(c.bytes);
        // The shortest silence that has to end the string. Without it the 4 typed next would be
        // one more byte of the string.
        typing.pause(KeyDecoder::kEscapeWait);
        typing.type("4");
        typing.pause();
        std::vector<std::string> expected = c.keys;
        expected.push_back("4");
        EXPECT_EQ(typing.keys(), expected) << c.name;
    }
}

// A typed Alt key that starts the same bytes as a control string (ESC and one of "]P_^X"):
// what is typed after it is never swallowed, and an Escape after it always counts.
struct AltKey {
    const char* name;
    char key;                      // typed with Alt
    std::vector<std::string> alt;  // what the game reads for it: Alt with the PC key, if any
};

// GoogleTest finds this by the type of its argument, so it must stay in AltKey's namespace;
// otherwise failures show the raw bytes of the struct.
void PrintTo(const AltKey& tested, std::ostream* out) { *out << tested.name; }

class TypedAltKey : public ::testing::TestWithParam<AltKey> {
protected:
    std::string bytes() const { return std::string{'\x1b', GetParam().key}; }
    // The Alt key's own keys, then `then`.
    std::vector<std::string> altThen(std::vector<std::string> then) const {
        // The Alt key's own text comes first. For Alt+Shift+P followed by 6 this gives ext(25),
        // "6"; for Alt+], which has no PC key, just "6".
        std::vector<std::string> keys = GetParam().alt;
        keys.insert(keys.end(), then.begin(), then.end());
        return keys;
    }
};

TEST_P(TypedAltKey, ThenAKeyAfterAPause) {
    Typing typing;
    typing.type(bytes());
    // After this wait ESC P can no longer open a string, so the 6 and the 4 are typed keys and not
    // its contents.
    typing.pause(KeyDecoder::kEscapeWait);
    typing.type("6");
    typing.pause(100ms);
    typing.type("4");
    typing.pause();
    EXPECT_EQ(typing.keys(), altThen({"6", "4"}));
}

TEST_P(TypedAltKey, ThenEscapeAfterAPauseOrRightBehind) {
    for (const auto gap : {0ms, 10ms, KeyDecoder::kEscapeWait, 1000ms}) {
        Typing typing;
        typing.type(bytes());
        // At 0 ms expire() is not called at all, so the second ESC follows the Alt key with
        // nothing settled between them.
        if (gap > 0ms) typing.pause(gap);
        typing.type("\x1b");
        typing.pause();
        EXPECT_EQ(typing.keys(), altThen({"\x1b"})) << gap.count() << " ms apart";
    }
}

TEST_P(TypedAltKey, ThenAControlKeyOrAnArrowRightBehind) {
    const std::pair<std::string, std::vector<std::string>> followers[] = {{"\r", {"\r"}},
                                                                          {"\x1b[A", {ext(72)}},
                                                                          {"\x1b"
                                                                           "6",
                                                                           {ext(125)}}};
    for (const auto& [typed, keys] : followers) {
        Typing typing;
        // Nothing stands between the Alt key and what breaks it off, so ESC P and \r give ext(25)
        // and "\r". With contents in between it was a string: the table's ESC P 6 6 \r 6 gives
        // only "\r" and "6".
        typing.type(bytes() + typed);
        typing.pause();
        EXPECT_EQ(typing.keys(), altThen(keys)) << ::testing::PrintToString(typed);
    }
}

// The page hands over each key event's bytes whole, however quickly they follow each other.
TEST_P(TypedAltKey, OnThePageEveryKeyAfterItCounts) {
    for (const auto gap : {0ms, 10ms, 100ms}) {
        KeyboardInput page;
        TimePoint now{};
        for (const std::string& event : {bytes(), std::string("6"), std::string("\x1b")}) {
            // Fed through feed() at a gap of 0 ms, the 6 would be taken as the contents of a
            // string opened by ESC P. Here each call is one complete key, so the 6 counts, and the
            // last Escape is ready although expire() is never called.
            page.feedWholeKey(event, now);
            now += gap;
        }
        std::vector<std::string> keys;
        while (page.hasKey()) keys.push_back(page.nextKey());
        EXPECT_EQ(keys, altThen({"6", "\x1b"})) << gap.count() << " ms apart";
    }
}

// These names go to GoogleTest as they stand, without caseName(), so a new one must hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Keys, TypedAltKey,
                         ::testing::Values(AltKey{"AltRightBracket", ']', {}}, AltKey{"AltShiftP", 'P', {ext(25)}},
                                           AltKey{"AltShiftX", 'X', {ext(45)}}, AltKey{"AltUnderscore", '_', {}},
                                           AltKey{"AltCaret", '^', {}}),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST(KeyboardInputTiming, LoneEscapeWaitsForTheRestOfASequence) {
    KeyboardInput decoder;
    const TimePoint start{};
    decoder.feed("\x1b", start);
    decoder.expire(start + 10ms);
    EXPECT_FALSE(decoder.hasKey());
    // The wait includes its end: at exactly kEscapeWait the ESC is already a key, while at 10 ms
    // it was not.
    decoder.expire(start + KeyboardInput::kEscapeWait);
    EXPECT_EQ(drain(decoder), std::vector<std::string>{"\x1b"});
}

TEST(KeyboardInputTiming, SequenceSplitAcrossReadsIsOneKey) {
    KeyboardInput decoder;
    const TimePoint start{};
    decoder.feed("\x1b", start);
    decoder.expire(start + 5ms);
    decoder.feed("[1;", start + 10ms);
    // The last byte came 20 ms before this, and the sequence must still be held. Were it given up
    // here, the "5A" that follows would come out as the keys 5 and A instead of completing
    // Ctrl+Up, ext(141).
    decoder.expire(start + 30ms);
    decoder.feed("5A", start + 40ms);
    EXPECT_EQ(drain(decoder), std::vector<std::string>{ext(141)});
}

// A quick double press: each ESC that no sequence follows is an Escape.
TEST(KeyboardInputTiming, EscapeTwiceInQuickSuccessionIsTwoEscapes) {
    for (const auto gap : {0ms, 10ms, 20ms, 30ms}) {
        KeyDecoder reader;
        std::vector<std::string> keys;
        const auto sink = [&keys](std::string key) { keys.push_back(std::move(key)); };
        const TimePoint start{};
        reader.feed("\x1b", start, sink);
        // At each of these gaps, the longest being 30 ms, the first ESC may or may not be settled
        // yet; the two Escapes must come out either way, neither lost nor joined into one key.
        reader.expire(start + gap, sink);
        reader.feed("\x1b", start + gap, sink);
        reader.expire(start + gap + KeyDecoder::kEscapeWait, sink);
        EXPECT_EQ(keys, (std::vector<std::string>{"\x1b", "\x1b"})) << gap.count() << " ms apart";
    }
}

TEST(KeyboardInputTiming, ByteAfterTheWaitIsItsOwnKey) {
    KeyboardInput decoder;
    const TimePoint start{};
    decoder.feed("\x1b", start);
    // No expire() runs between the two, so feed() itself has to see from its time that the ESC has
    // waited long enough. Arriving together, the two bytes would be one Alt key, as ESC 9 is
    // ext(128) in the table.
    decoder.feed("8", start + 100ms);
    EXPECT_EQ(drain(decoder), (std::vector<std::string>{"\x1b", "8"}));
}

TEST(KeyboardInputTiming, UnfinishedSequenceIsDroppedAfterTheWait) {
    KeyboardInput decoder;
    const TimePoint start{};
    decoder.feed("\x1b[1;5", start);
    // Unlike a lone ESC, a sequence that has begun leaves nothing: neither an Escape nor its
    // digits 1 and 5 as keys.
    decoder.expire(start + 1s);
    decoder.feed("a", start + 2s);
    EXPECT_EQ(drain(decoder), std::vector<std::string>{"a"});
}

TEST(KeyboardInputTiming, UnfinishedUtf8WaitsThenCompletes) {
    KeyboardInput decoder;
    const TimePoint start{};
    decoder.feed("\xe2\x96", start);
    EXPECT_FALSE(decoder.hasKey());
    // The third byte completes U+2593, a shade block, which is \xb2 in CP437. Until then the two
    // bytes are neither a key nor dropped.
    decoder.feed("\x93", start + 1ms);
    EXPECT_EQ(drain(decoder), std::vector<std::string>{"\xb2"});
}

TEST(KeyboardInputOrder, KeysComeOutInTypingOrderThenEmpty) {
    KeyboardInput decoder;
    const TimePoint start{};
    decoder.feed("a\x1b[A", start);
    EXPECT_EQ(decoder.nextKey(), "a");
    EXPECT_EQ(decoder.nextKey(), ext(72));
    // An empty text means that no key is waiting, so a caller may poll without asking hasKey()
    // first.
    EXPECT_EQ(decoder.nextKey(), "");
}

TEST(KeyboardInputOrder, EscapeBrokenOffByAnotherEscapeSequence) {
    // ESC [ then a fresh sequence: the broken one is dropped, the next decoded.
    EXPECT_EQ(decodeAll("\x1b[1\x1b[B"), std::vector<std::string>{ext(80)});
}

}  // namespace
}  // namespace tavlik::console

namespace tavlik::console {
namespace {

// A terminal's auto-repeat: "6" 30 times a second for 3 s, the game polling 10 times a second,
// then "4": the turn comes out at the next poll or the one after, not behind a backlog.
TEST(KeyboardInputBuffer, HeldKeyDoesNotDelayTheNextOne) {
    KeyboardInput decoder;
    const TimePoint start{};
    auto pollAt = [&](TimePoint now) {
        decoder.expire(now);
        return decoder.nextKey();
    };
    // Whole milliseconds, so 33 ms: 91 strokes are typed at 0 to 2970 ms, while the loop polls 29
    // times, at 100 to 2900 ms. Kept one by one, 62 strokes would still be waiting when the 4 is
    // typed.
    constexpr auto kRepeat = 1000ms / 30;
    constexpr auto kPoll = 100ms;
    auto nextPoll = start + kPoll;
    for (auto typed = start; typed < start + 3s; typed += kRepeat) {
        // Polls that fall due before this stroke run first, so the decoder is given its times in
        // rising order.
        for (; nextPoll <= typed; nextPoll += kPoll) EXPECT_EQ(pollAt(nextPoll), "6");
        decoder.feed("6", typed);
    }
    decoder.feed("4", nextPoll - 1ms);
    // The loop leaves `nextPoll` at 3000 ms and the 4 arrives at 2999 ms. One held 6 may still
    // come first; the 4 must follow at 3100 ms.
    EXPECT_EQ(pollAt(nextPoll), "6");
    EXPECT_EQ(pollAt(nextPoll + kPoll), "4");
}

// 1 MB pasted, read as a terminal console reads it (a few kilobytes between polls): neither the
// keys waiting nor the bytes held back grow, and an Escape typed afterwards comes out behind
// at most the fourteen keys still waiting.
TEST(KeyboardInputBuffer, PasteStaysBoundedAndEscapeComesThrough) {
    std::string line = "The quick brown fox, 12 jumps over the lazy dog; 7 times!\r";
    // Each line also carries an arrow, a Ctrl+arrow, a sequence too long to be a key and a UTF-8
    // letter. Reads of 4096 bytes cut the text without regard to these, so sequences are split
    // between reads as well.
    line +=
        "\x1b[A\x1b[1;5"
        "C\x1b[" +
        std::string(50, ';') + "5A\xc3\xa9";
    std::string paste;
    while (paste.size() < 1'000'000) paste += line;

    KeyDecoder decoder;
    KeyboardBuffer buffer;
    // This joins decoder and buffer by hand, so the bytes held back can be checked apart from the
    // keys waiting.
    const auto toBuffer = [&buffer](std::string key) { buffer.add(std::move(key)); };
    TimePoint now{};
    constexpr std::size_t kRead = 4096;
    for (std::size_t at = 0; at < paste.size(); at += kRead) {
        decoder.feed(std::string_view(paste).substr(at, kRead), now, toBuffer);
        ASSERT_LE(decoder.pendingBytes(), KeyDecoder::kLongestSequence);
        now += 1ms;
        // One key is taken for each read, about 245 in all against a million bytes pasted, so
        // nearly all the keys must be discarded for the buffer to stay small.
        buffer.take();
    }
    decoder.feed("\x1b", now, toBuffer);
    // Without this wait the ESC would still be held as the possible start of a sequence and not be
    // a key yet.
    now += KeyDecoder::kEscapeWait;
    int polls = 0;
    std::string key;
    do {
        decoder.expire(now, toBuffer);
        key = buffer.take();
        // The limit of 100 ends the loop if the Escape was lost, and the check below then fails
        // instead of the test hanging.
        ++polls;
    } while (key != "\x1b" && polls < 100);
    EXPECT_EQ(key, "\x1b");
    // Fourteen waiting keys and the Escape itself.
    EXPECT_LE(polls, 15);
}

}  // namespace
}  // namespace tavlik::console
