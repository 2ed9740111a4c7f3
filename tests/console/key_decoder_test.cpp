/*
 * Feeds raw terminal bytes to the decoder and compares the key texts that come out: one character
 * for a plain key, a zero byte and a scan code for an extended one. The tables run through
 * decodeAll, first as one read and then cut in every way into two or three. Time is passed in by
 * hand, so an unfinished sequence is settled by a later time point and no test sleeps. KeyReader
 * hands its keys to a sink, while KeyDecoder queues them for nextKey.
 */
#include "console/key_decoder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace tavlik::console {
namespace {

using namespace std::chrono_literals;
using TimePoint = KeyDecoder::TimePoint;

// The braces build the string from two characters; a literal starting with a zero byte would
// convert to an empty string. ext(72), the up arrow, is a zero byte followed by 'H'.
std::string ext(int scanCode) { return std::string{'\0', static_cast<char>(scanCode)}; }

std::vector<std::string> drain(KeyDecoder& decoder) {
    std::vector<std::string> keys;
    while (decoder.hasKey()) keys.push_back(decoder.nextKey());
    return keys;
}

// Decodes bytes that arrived together, in reads that end at `cuts`, once the escape wait has
// passed.
std::vector<std::string> decodeAll(const std::string& bytes, const std::vector<std::size_t>& cuts = {}) {
    // KeyReader rather than KeyDecoder: the queue behind the latter drops a repeat of its newest
    // key, which would hide one of the two backspaces or shifted arrows that the table expects.
    KeyReader reader;
    std::vector<std::string> keys;
    const auto sink = [&keys](std::string key) { keys.push_back(std::move(key)); };
    const TimePoint start{};
    std::size_t from = 0;
    // Cuts are offsets from the start, in rising order: {1, 3} on five bytes gives reads of one,
    // two and two bytes.
    for (const std::size_t cut : cuts) {
        reader.feed(std::string_view(bytes).substr(from, cut - from), start, sink);
        from = cut;
    }
    reader.feed(std::string_view(bytes).substr(from), start, sink);
    // The reads all came at start, so the wait cannot run out between pieces; only this call
    // settles what is still open, such as a lone ESC.
    reader.expire(start + 1s, sink);
    return keys;
}

struct KeyCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> keys;
};

class KeySequences : public ::testing::TestWithParam<KeyCase> {};

// Every way of cutting `bytes` into two or three reads.
std::vector<std::vector<std::size_t>> everyCut(const std::string& bytes) {
    std::vector<std::vector<std::size_t>> cuts;
    // Cuts lie strictly inside, so no read is empty. Three bytes give {1}, {1, 2} and {2}; a
    // single byte gives none, and the split test then compares nothing.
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

// GoogleTest wants test names unique and without spaces or punctuation, so two cases must differ
// in their letters or digits.
std::string caseName(const ::testing::TestParamInfo<KeyCase>& testInfo) {
    std::string name = testInfo.param.name;
    for (char& each : name) {
        if (!std::isalnum(static_cast<unsigned char>(each))) each = '_';
    }
    return name;
}

TEST_P(KeySequences, DecodeToPcKeyTexts) { EXPECT_EQ(decodeAll(GetParam().bytes), GetParam().keys); }

TEST_P(KeySequences, SplitAnywhereGiveTheSameKeys) { expectSameKeysWhereverCut(GetParam()); }

// In the xterm forms the second parameter is 1 plus the modifiers (Shift 1, Alt 2, Ctrl 4), so ESC
// [1;5P is Ctrl+F1, scan code 94. The keypad finals here are the typed character plus 64: 'p'
// (112) gives '0' (48). An old-style mouse report takes three characters after ESC [M; once " !"
// and an é are spent on those, the next é is a key, 0x82. Some literals are split because a hex
// escape would swallow a following hex digit.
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
// Two bytes of introducer, 26 zeros and "1;5A" make the 32; leading zeros leave the parameter at
// 1. One more zero, in the second case below, and the whole sequence is dropped, which pins the
// limit from both sides.
const std::string kLongestKey = "\x1b[" + std::string(26, '0') + "1;5A";  // 32 bytes: Ctrl+Up

class LongSequences : public ::testing::TestWithParam<KeyCase> {};

TEST_P(LongSequences, DecodeWholeOrSplit) {
    EXPECT_EQ(decodeAll(GetParam().bytes), GetParam().keys);
    expectSameKeysWhereverCut(GetParam());
}

// The filler '>' and the digits are parameter bytes and do not end a CSI. A '$' does, as in rxvt's
// shifted keys, but an SS3 sequence runs on past it to the 'A'. A control byte or a new ESC breaks
// the dropping off and is itself read, so "\r44" gives Enter and two digits. A sequence still open
// when the wait ends leaves no key, not even its closing "12".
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

// What a terminal sends that is not a key, once it has begun, is dropped whole however late its
// pieces come: here the rest comes one byte a second.
struct LateCase {
    const char* name;
    std::string bytes;
    std::size_t together;  // the bytes that come at once before the pauses
};

TEST(NotKeys, DroppedWholeHoweverLateThePieces) {
    const std::string longReply = "\x1b]4;1;rgb:" + std::string(200, '6') + "\x1b\\";
    // The first read must be enough to tell the kind: a lone ESC would settle as an Escape key,
    // and ESC [ would be dropped as an unfinished key, leaving the remaining bytes to be typed.
    // Hence two bytes for strings and three for mouse reports.
    const LateCase cases[] = {
        {"osc ended by st", "\x1b]10;rgb:6666/6666/6666\x1b\\", 2},
        {"osc ended by bel", "\x1b]11;rgb:8888/4444/6666\x07", 2},
        {"dcs", "\x1bP>|XTerm(388)\x1b\\", 2},
        {"apc", "\x1b_Gi=1;OK\x1b\\", 2},
        {"pm", "\x1b^y\x1b\\", 2},
        {"sos", "\x1bX66\x1b\\", 2},
        {"long reply", longReply, 2},
        {"x10 mouse", "\x1b[M\x20\xff\xc5", 3},
        {"utf-8 mouse", "\x1b[M\x20\xc3\xa0\xdf\xbf", 3},
        {"sgr mouse", "\x1b[<0;66;44M", 3},
    };
    for (const LateCase& c : cases) {
        KeyReader reader;
        std::vector<std::string> keys;
        const auto sink = [&keys](std::string key) { keys.push_back(std::move(key)); };
        TimePoint now{};
        reader.feed(c.bytes.substr(0, c.together), now, sink);
        for (std::size_t at = c.together; at < c.bytes.size(); ++at) {
            now += 1s;
            // Expiring just before each byte gives the reader a chance to time out at every
            // position, also between the ESC and the backslash of a terminator, where that ESC
            // must not become a key.
            reader.expire(now, sink);
            reader.feed(c.bytes.substr(at, 1), now, sink);
        }
        // A digit after the end shows that the reader takes keys again; it would be missing if the
        // report were still open.
        reader.feed("5", now + 1s, sink);
        reader.expire(now + 2s, sink);
        EXPECT_EQ(keys, std::vector<std::string>{"5"}) << c.name;
    }
}

// An unterminated string ends at the bound: what comes after it is read again, and nothing of
// it is kept meanwhile.
TEST(NotKeys, UnterminatedStringEndsAtTheBound) {
    constexpr std::size_t kAfter = 20;
    // The bound counts only what follows ESC ]: that many sixes are swallowed and exactly the last
    // 20 come out as keys. No time passes, so length alone ends the string.
    const std::string body(KeyReader::kLongestControlString + kAfter, '6');
    KeyReader reader;
    std::vector<std::string> keys;
    const auto sink = [&keys](std::string key) { keys.push_back(std::move(key)); };
    const TimePoint start{};
    reader.feed("\x1b]", start, sink);
    for (std::size_t at = 0; at < body.size(); at += 100) {
        reader.feed(std::string_view(body).substr(at, 100), start, sink);
        EXPECT_EQ(reader.pendingBytes(), 0u);
    }
    EXPECT_EQ(keys, std::vector<std::string>(kAfter, "6"));
}

TEST(KeyDecoderTiming, LoneEscapeWaitsForTheRestOfASequence) {
    KeyDecoder decoder;
    const TimePoint start{};
    decoder.feed("\x1b", start);
    decoder.expire(start + 10ms);
    EXPECT_FALSE(decoder.hasKey());
    // The wait is inclusive: at exactly kEscapeWait the ESC settles.
    decoder.expire(start + KeyDecoder::kEscapeWait);
    EXPECT_EQ(drain(decoder), std::vector<std::string>{"\x1b"});
}

TEST(KeyDecoderTiming, SequenceSplitAcrossReadsIsOneKey) {
    KeyDecoder decoder;
    const TimePoint start{};
    decoder.feed("\x1b", start);
    decoder.expire(start + 5ms);
    decoder.feed("[1;", start + 10ms);
    decoder.expire(start + 30ms);
    decoder.feed("5A", start + 40ms);
    EXPECT_EQ(drain(decoder), std::vector<std::string>{ext(141)});
}

// A quick double press: each ESC that no sequence follows is an Escape.
TEST(KeyDecoderTiming, EscapeTwiceInQuickSuccessionIsTwoEscapes) {
    for (const auto gap : {0ms, 10ms, 20ms, 30ms}) {
        // Read without the queue, which would merge the two equal Escapes into one.
        KeyReader reader;
        std::vector<std::string> keys;
        const auto sink = [&keys](std::string key) { keys.push_back(std::move(key)); };
        const TimePoint start{};
        reader.feed("\x1b", start, sink);
        reader.expire(start + gap, sink);
        reader.feed("\x1b", start + gap, sink);
        reader.expire(start + gap + KeyReader::kEscapeWait, sink);
        EXPECT_EQ(keys, (std::vector<std::string>{"\x1b", "\x1b"})) << gap.count() << " ms apart";
    }
}

TEST(KeyDecoderTiming, ByteAfterTheWaitIsItsOwnKey) {
    KeyDecoder decoder;
    const TimePoint start{};
    decoder.feed("\x1b", start);
    // No expire in between: feed itself has to settle the old ESC from the time it is given before
    // it reads the new byte, or the pair would decode as Alt+8.
    decoder.feed("8", start + 100ms);
    EXPECT_EQ(drain(decoder), (std::vector<std::string>{"\x1b", "8"}));
}

TEST(KeyDecoderTiming, UnfinishedSequenceIsDroppedAfterTheWait) {
    KeyDecoder decoder;
    const TimePoint start{};
    decoder.feed("\x1b[1;5", start);
    decoder.expire(start + 1s);
    // Had the partial sequence been kept, this 'a' would have joined it as its final byte.
    decoder.feed("a", start + 2s);
    EXPECT_EQ(drain(decoder), std::vector<std::string>{"a"});
}

TEST(KeyDecoderTiming, UnfinishedUtf8WaitsThenCompletes) {
    KeyDecoder decoder;
    const TimePoint start{};
    // The first two of the three bytes of U+2593, the dark shade, which is code 178 (0xb2).
    decoder.feed("\xe2\x96", start);
    EXPECT_FALSE(decoder.hasKey());
    decoder.feed("\x93", start + 1ms);
    EXPECT_EQ(drain(decoder), std::vector<std::string>{"\xb2"});
}

TEST(KeyDecoderOrder, KeysComeOutInTypingOrderThenEmpty) {
    KeyDecoder decoder;
    const TimePoint start{};
    decoder.feed("a\x1b[A", start);
    EXPECT_EQ(decoder.nextKey(), "a");
    EXPECT_EQ(decoder.nextKey(), ext(72));
    EXPECT_EQ(decoder.nextKey(), "");
}

TEST(KeyDecoderOrder, EscapeBrokenOffByAnotherEscapeSequence) {
    // ESC [ then a fresh sequence: the broken one is dropped, the next decoded.
    EXPECT_EQ(decodeAll("\x1b[1\x1b[B"), std::vector<std::string>{ext(80)});
}

}  // namespace
}  // namespace tavlik::console

namespace tavlik::console {
namespace {

// A terminal's auto-repeat: "6" 30 times a second for 3 s, the game polling 10 times a second,
// then "4": the turn comes out at the next poll or the one after, not behind a backlog.
TEST(KeyDecoderBuffer, HeldKeyDoesNotDelayTheNextOne) {
    KeyDecoder decoder;
    const TimePoint start{};
    auto pollAt = [&](TimePoint now) {
        decoder.expire(now);
        return decoder.nextKey();
    };
    // Integer division makes this 33 ms, so three or four repeats fall between two polls and must
    // merge into one waiting key.
    constexpr auto kRepeat = 1000ms / 30;
    constexpr auto kPoll = 100ms;
    auto nextPoll = start + kPoll;
    for (auto typed = start; typed < start + 3s; typed += kRepeat) {
        for (; nextPoll <= typed; nextPoll += kPoll) EXPECT_EQ(pollAt(nextPoll), "6");
        decoder.feed("6", typed);
        EXPECT_LE(decoder.keysWaiting(), 1u);
    }
    // The last repeat came at 2970 ms and still waits. The "4" lands behind it at 2999 ms, so the
    // poll at 3000 ms returns "6" and the one at 3100 ms "4".
    decoder.feed("4", nextPoll - 1ms);
    EXPECT_EQ(pollAt(nextPoll), "6");
    EXPECT_EQ(pollAt(nextPoll + kPoll), "4");
}

// 1 MB pasted, read as a terminal console reads it (a few kilobytes between polls): neither the
// keys waiting nor the bytes held back grow, and an Escape typed afterwards comes out behind
// at most the fourteen keys still waiting.
TEST(KeyDecoderBuffer, PasteStaysBoundedAndEscapeComesThrough) {
    // Plain characters, Enter, two key sequences, a 54-byte sequence too long to be a key and a
    // two-byte character: 123 bytes in all.
    std::string line = "The quick brown fox, 12 jumps over the lazy dog; 7 times!\r";
    line +=
        "\x1b[A\x1b[1;5"
        "C\x1b[" +
        std::string(50, ';') + "5A\xc3\xa9";
    std::string paste;
    while (paste.size() < 1'000'000) paste += line;

    KeyDecoder decoder;
    TimePoint now{};
    // 4096 and 123 share no factor, so over the 245 reads a cut falls at each position of the
    // line, also inside its sequences.
    constexpr std::size_t kRead = 4096;
    for (std::size_t at = 0; at < paste.size(); at += kRead) {
        decoder.feed(std::string_view(paste).substr(at, kRead), now);
        ASSERT_LE(decoder.keysWaiting(), KeyboardBuffer::kCapacity);
        ASSERT_LE(decoder.pendingBytes(), KeyReader::kLongestSequence);
        now += 1ms;
        // Takes one of the waiting keys, which leaves room for the Escape fed after the loop; a
        // key that finds the queue full is dropped.
        decoder.nextKey();
    }
    decoder.feed("\x1b", now);
    now += KeyDecoder::kEscapeWait;
    int polls = 0;
    std::string key;
    // The Escape settles on the first pass and is at most the fifteenth key in the queue. The
    // limit of 100 ends the loop if it never comes.
    do {
        decoder.expire(now);
        key = decoder.nextKey();
        ++polls;
    } while (key != "\x1b" && polls < 100);
    EXPECT_EQ(key, "\x1b");
    EXPECT_LE(polls, 15);
}

}  // namespace
}  // namespace tavlik::console
