// The music-string reader, tones and the queue timing, on simulated time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/simulated_sound.h"
#include "sound/player_tick.h"
#include "support/fatal_error.h"

namespace tavlik::sound {

// gtest finds this through the namespace of QueueEntry, so it stands outside the unnamed one
// below; a failed comparison then shows an entry as "sounding 4 392".
void PrintTo(const QueueEntry& entry, std::ostream* out) {
    *out << (entry.kind == EntryKind::Sounding ? "sounding " : "gap ") << entry.ticks << " " << entry.frequency;
}

namespace {

// In these tables a rest is a sounding entry with frequency 0, such as {S, 600, 0} for P2, while a
// gap is the silence that ends a note.
constexpr auto S = EntryKind::Sounding;
constexpr auto G = EntryKind::Gap;

std::vector<QueueEntry> legato(int ticks, const std::vector<std::uint16_t>& frequencies) {
    std::vector<QueueEntry> entries;
    for (auto f : frequencies) entries.push_back({S, static_cast<std::uint16_t>(ticks), f});
    return entries;
}

MusicSettings settings(int tempo, int length, int octave, Articulation articulation, PlayMode mode) {
    return MusicSettings{tempo, length, octave, articulation, mode};
}

struct GameRequest {
    const char* name;
    std::string setup;  // played first, its entries not checked
    std::string music;  // empty: the request is playTone(300, 1)
    std::vector<QueueEntry> entries;
    MusicSettings after;
};

void PrintTo(const GameRequest& request, std::ostream* out) { *out << request.name; }

// gtest wants these names unique and made of letters, digits and underscores, so a new case needs
// a name of that form.
std::string nameOf(const ::testing::TestParamInfo<GameRequest>& case_) { return case_.param.name; }

class GameRequests : public ::testing::TestWithParam<GameRequest> {};

TEST_P(GameRequests, QueueExactlyTheirEntriesAndLeaveTheirSettings) {
    const GameRequest& request = GetParam();
    sim::SimulatedTime time;
    sim::SimulatedSound sound(time);
    sound.playMusic(request.setup);
    // The log keeps every entry queued, even after the player has taken it, so this count marks
    // where the request's own entries begin.
    const auto before = sound.log().size();
    if (request.music.empty()) {
        sound.playTone(300, 1.0f);
    } else {
        sound.playMusic(request.music);
    }
    const std::vector<QueueEntry> queued(sound.log().begin() + static_cast<long>(before), sound.log().end());
    EXPECT_EQ(queued, request.entries);
    EXPECT_EQ(sound.settings(), request.after);
    // This holds because each case queues fewer entries than the queue takes, 21 at most against
    // 38. A longer case would have to wait for the player and so move the time.
    EXPECT_EQ(time.nowNanos(), 0) << "a background request must not wait";
}

const auto kStaccato = Articulation::Staccato;
const auto kLegato = Articulation::Legato;
const auto kBackground = PlayMode::Background;

// The ticks fit 200 units to a quarter note at tempo 120 and 1.5 ticks to a unit, with fractions
// dropped: P2 at T85 is 400 * 120 / 85 = 564 units or 846 ticks, and at T255 it is 188 units or
// 282 ticks. The settings are those left at the end of the string: EatBlip begins in octave 2 and
// its one > leaves octave 3.
INSTANTIATE_TEST_SUITE_P(
    TheGamesStrings, GameRequests,
    ::testing::Values(GameRequest{"Settings", "", "MBMLO4L64", {}, settings(120, 64, 4, kLegato, kBackground)},
                      GameRequest{"EatBlip",
                                  "",
                                  "MB T255 L64 MS O2 gbf>gab",
                                  {{S, 4, 392},
                                   {G, 1, 0},
                                   {S, 4, 494},
                                   {G, 1, 0},
                                   {S, 4, 349},
                                   {G, 1, 0},
                                   {S, 4, 784},
                                   {G, 1, 0},
                                   {S, 4, 880},
                                   {G, 1, 0},
                                   {S, 4, 988},
                                   {G, 1, 0}},
                                  settings(255, 64, 3, kStaccato, kBackground)},
                      GameRequest{"RolloverRun", "", "l32 t255 mb ml o4 cdefgab>cdefgab>cdefgab",
                                  legato(16, {1047, 1175, 1319, 1397, 1568, 1760, 1976, 2093, 2350, 2637, 2794,
                                              3136, 3520, 3951, 4186, 4699, 5274, 5588, 6272, 7040, 7902}),
                                  settings(255, 32, 6, kLegato, kBackground)},
                      GameRequest{"StageClear", "", "Mb T85 ML L32 O3 CDEABCDEDEFCBAEDCEFG",
                                  legato(52, {523, 587, 659, 880, 988, 523, 587, 659, 587, 659,
                                              699, 523, 988, 880, 659, 587, 523, 659, 699, 784}),
                                  settings(85, 32, 3, kLegato, kBackground)},
                      GameRequest{"TickAt255",
                                  "MB T255",
                                  "mbmso6l64f#p2",
                                  {{S, 4, 5920}, {G, 1, 0}, {S, 282, 0}},
                                  settings(255, 64, 6, kStaccato, kBackground)},
                      GameRequest{"TickAt120",
                                  "MB",
                                  "mbmso6l64f#p2",
                                  {{S, 13, 5920}, {G, 4, 0}, {S, 600, 0}},
                                  settings(120, 64, 6, kStaccato, kBackground)},
                      GameRequest{"TickAt85",
                                  "MB T85",
                                  "mbmso6l64f#p2",
                                  {{S, 18, 5920}, {G, 6, 0}, {S, 846, 0}},
                                  settings(85, 64, 6, kStaccato, kBackground)},
                      GameRequest{
                          "Tone", "MB", "", {{S, 33, 300}}, settings(120, 4, 4, Articulation::Normal, kBackground)}),
    nameOf);

struct ReadCase {
    const char* text;
    std::vector<QueueEntry> entries;
};

// These cases are numbered rather than named, so this is what shows which string failed.
void PrintTo(const ReadCase& read, std::ostream* out) { *out << '"' << read.text << '"'; }

class MusicStringForms : public ::testing::TestWithParam<ReadCase> {};

// Each case starts from the start settings in background mode: tempo 120, length 4, octave 4.
TEST_P(MusicStringForms, QueueTheirNotes) {
    sim::SimulatedTime time;
    sim::SimulatedSound sound(time);
    // MB queues nothing itself, so the whole log belongs to the text under test.
    sound.playMusic("MB");
    sound.playMusic(GetParam().text);
    EXPECT_EQ(sound.log(), GetParam().entries);
}

// A plain quarter note is 200 units. Seven eighths of it sound, 175 units or 262.5 ticks cut to
// 262, and the other 25 units give 37.5 cut to 37; cut separately, the parts add up to 299 and not
// to the 300 of a legato note. Octaves stop at their ends, so > in octave 6 and < in octave 0
// change nothing, and P0 queues nothing at all.
INSTANTIATE_TEST_SUITE_P(Reading, MusicStringForms,
                         ::testing::Values(ReadCase{"o3 a-", {{S, 262, 831}, {G, 37, 0}}},  // A flat is G sharp
                                           ReadCase{"O3 G#", {{S, 262, 831}, {G, 37, 0}}},
                                           ReadCase{"O3 G+8", {{S, 130, 831}, {G, 18, 0}}},  // length after the sign
                                           ReadCase{"ml c.", {{S, 450, 1047}}},              // 200 + 100 units
                                           ReadCase{"ml c..", {{S, 525, 1047}}},             // + 50 more
                                           ReadCase{"ml c8.", {{S, 225, 1047}}},
                                           ReadCase{"ml c0", {{S, 300, 1047}}},  // 0 is the current length
                                           ReadCase{"ml N1 N84 N0", {{S, 300, 65}, {S, 300, 7902}, {S, 300, 0}}},
                                           ReadCase{"ml o6 > c o0 < c", {{S, 300, 4186}, {S, 300, 65}}},
                                           ReadCase{"P4 P0 P4.", {{S, 300, 0}, {S, 450, 0}}},
                                           ReadCase{"t\t2 5 5 l 6\t4 ms c",
                                                    {{S, 4, 1047}, {G, 1, 0}}},  // blanks inside numbers
                                           ReadCase{"T32 L1 ML C", {{S, 4500, 1047}}}));

// The strings fail on a sharp or flat that has no black key (C-, E#), a number out of range (L
// takes 1 to 64, T 32 to 255, O 0 to 6, N up to 84, P up to 64), a missing number or an unknown
// character. L0 fails although c0 and P0 are accepted.
TEST(MusicStringErrors, AreIllegalFunctionCalls) {
    for (const char* text :
         {"C-", "F-",  "E#", "E+",  "B#", "C65", "L0", "L65",  "L", "T31", "T256", "T",   "O7",
          "O",  "N85", "N",  "P65", "P",  "M",   "MX", "MB H", "X", "=",   ";",    "O-1", "L99999999"}) {
        // A new player for each text keeps settings left by one string, such as the MB of "MB H",
        // from reaching the next.
        sim::SimulatedTime time;
        sim::SimulatedSound sound(time);
        try {
            sound.playMusic(text);
            // Reached only when nothing was thrown; it records the failure and lets the loop go on
            // to the other strings.
            ADD_FAILURE() << text << " was accepted";
        } catch (const support::FatalError& error) {
            EXPECT_EQ(error.kind(), support::FatalKind::IllegalFunctionCall) << text;
        }
    }
}

struct ToneCase {
    std::int16_t frequency;
    float duration;
    // When false, the call must throw and `entries` is not looked at.
    bool legal;
    std::vector<QueueEntry> entries;
};

// A duration of 1 is 22 units. The units are rounded first and then turned into ticks at 1.5 each:
// 0.425 gives 9.35, so 9 units, and 13.5 ticks cut to 13. Very long tones are held at 65535 ticks,
// the most a 16-bit count can carry. Frequency 0 is a legal rest, and 37 is the lowest pitch
// accepted.
TEST(ToneLimits, QueueOrFailAsTheirArgumentsSay) {
    const std::vector<ToneCase> cases = {
        {300, 0.425f, true, {{S, 13, 300}}},
        {300, 0.75f, true, {{S, 24, 300}}},  // 16.5 units round to the even 16
        {37, 1.0f, true, {{S, 33, 37}}},
        {0, 1.0f, true, {{S, 33, 0}}},
        {100, 65535.4f, true, {{S, 65535, 100}}},
        {5, 0.01f, true, {}},  // no units: nothing queued, frequency never checked
        {36, 1.0f, false, {}},
        {1, 1.0f, false, {}},
        {-5, 1.0f, false, {}},
        {300, -0.1f, false, {}},
        {300, 65536.0f, false, {}},
    };
    for (const ToneCase& tone : cases) {
        sim::SimulatedTime time;
        sim::SimulatedSound sound(time);
        sound.playMusic("MB");
        SCOPED_TRACE(std::to_string(tone.frequency) + " " + std::to_string(tone.duration));
        if (tone.legal) {
            sound.playTone(tone.frequency, tone.duration);
            EXPECT_EQ(sound.log(), tone.entries);
        } else {
            EXPECT_THROW(sound.playTone(tone.frequency, tone.duration), support::FatalError);
        }
    }
}

class QueueTiming : public ::testing::Test {
protected:
    // Declared before `sound`, which is built from it and goes on using it, so it must be
    // constructed first and destroyed last.
    sim::SimulatedTime time;
    sim::SimulatedSound sound{time};
};

// The first 38 tones fill the queue before any tick has run. Tick 1 takes one and lets tone 39 in;
// 33 ticks later the next is taken and tone 40 follows. Two of the 40 logged entries are then out
// of the queue, which leaves 38.
TEST_F(QueueTiming, RequestsReturnAtOnceUntil38EntriesWaitThenWhenThePlayerMakesRoom) {
    sound.playMusic("MB");
    for (int i = 1; i <= NoteQueue::kCapacity; ++i) {
        sound.playTone(300, 1.0f);
        EXPECT_EQ(time.nowNanos(), 0) << "tone " << i;
    }
    // The player takes the first tone on the first tick and each next one 33 ticks later.
    sound.playTone(300, 1.0f);
    EXPECT_EQ(time.nowNanos(), nanosOfTick(1));
    sound.playTone(300, 1.0f);
    EXPECT_EQ(time.nowNanos(), nanosOfTick(34));
    EXPECT_EQ(sound.queue().waiting(), NoteQueue::kCapacity);
    EXPECT_EQ(sound.log().size(), 40u);
}

TEST_F(QueueTiming, ARepeatedStringWaitsMidwayAndGoesOnWhereItStopped) {
    for (int i = 0; i < 4; ++i) sound.playMusic("MB T255 L64 MS O2 gbf>gab");
    // 36 entries fit; the fourth string's third entry found the queue full.
    EXPECT_GT(time.nowNanos(), 0);
    // Four strings of 12 entries make 48. With 38 still waiting the player has taken 10, so the
    // call came back as soon as its last entry found room.
    EXPECT_EQ(sound.log().size(), 48u);
    EXPECT_EQ(sound.queue().waiting(), NoteQueue::kCapacity);
}

// The first tone fills ticks 1 to 33. Waiting until it had ended, rather than until its last tick,
// would give 34 here.
TEST_F(QueueTiming, ForegroundToneWaitsForTheSoundBeforeIt) {
    sound.playMusic("MF");
    sound.playTone(300, 1.0f);
    sound.playTone(300, 1.0f);
    EXPECT_EQ(time.nowNanos(), 0);
    sound.playTone(300, 1.0f);
    // The first tone sounds from tick 1; the second waits, so the third may go in once the
    // first has one tick left.
    EXPECT_EQ(time.nowNanos(), nanosOfTick(33));
}

TEST_F(QueueTiming, ForegroundMusicReturnsWhenItsLastNoteIsNext) {
    sound.playMusic("MF L4 CDE");
    // C from tick 1 (262 ticks + 37 gap), D from tick 300: at tick 561 D has one tick left
    // and only E waits.
    EXPECT_EQ(time.nowNanos(), nanosOfTick(561));
    EXPECT_TRUE(sound.queue().foregroundHolds());
    // Gaps are not counted: D's gap is waiting as well, but E is the one entry that sounds.
    EXPECT_EQ(sound.queue().soundingWaiting(), 1);
    EXPECT_EQ(sound.queue().ticksLeft(), 1);
}

// The string changes tempo and octave but queues no entry, so even in foreground mode there is
// nothing to wait for.
TEST_F(QueueTiming, SettingsOnlyForegroundStringDoesNotStartThePlayer) {
    sound.playMusic("MF T200 O2");
    EXPECT_FALSE(sound.queue().running());
    EXPECT_EQ(time.nowNanos(), 0);
}

TEST_F(QueueTiming, AfterResetAPauseRestsAtTheStartTempo) {
    sound.playMusic("MB T255 L64 MS O2 gbf>gab");
    // Three ticks in, the first note is still sounding, so the reset has to end a running player
    // as well as empty the queue.
    time.advanceBy(nanosOfTick(3));
    sound.resetSound();
    EXPECT_EQ(sound.settings(), MusicSettings{});
    EXPECT_FALSE(sound.queue().running());
    EXPECT_EQ(sound.queue().waiting(), 0);
    sound.playMusic("P2");
    // A half rest is 600 ticks at tempo 120; had T255 outlived the reset it would be 282.
    EXPECT_EQ(sound.log().back(), (QueueEntry{S, 600, 0}));
}

TEST_F(QueueTiming, StopWithEntriesWaitingIsSilentAtOnceAndStaysSilent) {
    sound.playMusic("Mb T85 ML L32 O3 CDEABCDEDEFCBAEDCEFG");
    time.advanceBy(nanosOfTick(10));
    ASSERT_EQ(sound.queue().tone(), 523);
    sound.stopSound();
    EXPECT_EQ(sound.queue().tone(), 0);
    EXPECT_EQ(sound.queue().waiting(), 0);
    EXPECT_EQ(sound.queue().soundingWaiting(), 0);
    // Each note lasts 52 ticks, so 100 more go well past the point where the second would have
    // begun.
    time.advanceBy(nanosOfTick(100));
    EXPECT_EQ(sound.queue().tone(), 0);
    EXPECT_FALSE(sound.queue().running());
    EXPECT_EQ(sound.settings().tempo, 85) << "stopping keeps the settings";
}

TEST_F(QueueTiming, ZeroDurationToneSilencesButKeepsTheSettings) {
    sound.playMusic("Mb T85 ML L32 O3 CDEABCDEDEFCBAEDCEFG");
    time.advanceBy(nanosOfTick(10));
    // A zero duration does more than queue nothing: it drops the waiting notes and mutes the one
    // now sounding.
    sound.playTone(440, 0.0f);
    EXPECT_EQ(sound.queue().tone(), 0);
    EXPECT_EQ(sound.queue().waiting(), 0);
    EXPECT_EQ(sound.settings().tempo, 85);
}

TEST_F(QueueTiming, EachEntrySoundsForExactlyItsTicks) {
    sound.playMusic("MB T255 L64 MS O2 gb");
    // 392 for ticks 1..4, gap tick 5, 494 for ticks 6..9, gap tick 10, stopped at tick 11.
    const std::vector<std::pair<int, std::uint16_t>> expected = {{1, 392}, {4, 392}, {5, 0},
                                                                 {6, 494}, {9, 494}, {10, 0}};
    for (const auto& [tick, tone] : expected) {
        time.advanceTo(nanosOfTick(tick));
        EXPECT_EQ(sound.queue().tone(), tone) << "tick " << tick;
    }
    // Tick 10 is silent, yet its gap is still being played, so silence alone does not mean that
    // the player has stopped.
    EXPECT_TRUE(sound.queue().running());
    time.advanceTo(nanosOfTick(11));
    EXPECT_FALSE(sound.queue().running());
}

}  // namespace
}  // namespace tavlik::sound
