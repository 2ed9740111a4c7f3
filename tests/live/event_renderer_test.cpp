// The audio output's copy of the game's queue: kept by the game player's stamped events alone,
// it sounds what the offline renderer sounds, sample for sample, and after a gap it stands
// where the game's queue stands.
#include "live/event_renderer.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "sim/rendered_sound.h"
#include "sound/game_player.h"
#include "sound/tone_requests.h"

namespace tavlik::live {
namespace {

// The game player's ticks counted by hand: a wait lets them pass at once, and every event goes
// to the ring an output reads.
class HandTicks final : public sound::PlayerHost {
public:
    explicit HandTicks(EventRing& ring) : ring_(ring) {}
    std::int64_t ticksNow() override { return now; }
    void waitUntilTick(std::int64_t tick) override { now = std::max(now, tick); }
    void stamped(const sound::StampedEvent& event) override { ring_.push(event); }

    std::int64_t now = 0;

private:
    EventRing& ring_;
};

struct Requests {
    HandTicks ticks;
    sound::GamePlayer player{ticks};
    explicit Requests(EventRing& ring) : ticks(ring) {}
};

class FollowedSound final : private Requests, public sound::ToneRequests {
public:
    explicit FollowedSound(EventRing& ring) : Requests(ring), ToneRequests(player) {}
    using Requests::player;
    using Requests::ticks;
};

// What a game's requests ask, with time passing between some of them.
using Script = std::function<void(sound::ToneDevice&, const std::function<void(int ticks)>& pass)>;

const Script kGameLike = [](sound::ToneDevice& tones, const std::function<void(int)>& pass) {
    for (std::int16_t f = 425; f <= 1000; f += 75) tones.playTone(f, static_cast<float>(f) / 1000.0f);
    tones.playMusic("MB T255 L64 MS O2 gbf>gab");
    pass(30);
    tones.playMusic("MB T255 L64 MS O2 gbf>gab");  // a blip while one still sounds
    pass(200);
    tones.playMusic("Mb T85 ML L32 O3 CDEABCDEDEFCBAEDCEFG");  // waits for room
    pass(40);
    tones.resetSound();  // silence mid-tune
    tones.playMusic("mbmso6l64f#p2");
};

TEST(EventRenderer, SoundsTheGamesQueueSampleForSampleAsTheOfflineRendererDoes) {
    sim::RenderedSound offline;
    // The offline renderer lets time pass by rendering: the ticks its samples have run are
    // where the game's clock stands after each pass.
    std::vector<std::int64_t> ticksAfterPasses;
    kGameLike(offline, [&](int ticks) {
        const auto at = static_cast<std::int64_t>(offline.samples().size());
        const std::int64_t tick = sound::ticksAfterSamples(at) + ticks;
        offline.renderSamples(static_cast<std::size_t>(sound::samplesThroughTick(tick) - at));
        ticksAfterPasses.push_back(tick);
    });
    offline.finish();
    const std::vector<std::int16_t>& expected = offline.samples();

    EventRing ring;
    FollowedSound game(ring);
    std::size_t pass = 0;
    kGameLike(game, [&](int) { game.ticks.now = ticksAfterPasses.at(pass++); });
    EventRenderer renderer(ring);
    std::vector<std::int16_t> followed(expected.size());
    // In blocks of odd sizes, as a device asks.
    for (std::size_t at = 0; at < followed.size();) {
        const std::size_t count = std::min<std::size_t>(followed.size() - at, 37 + at % 700);
        renderer.render(std::span(followed).subspan(at, count));
        at += count;
    }
    EXPECT_EQ(renderer.lateEvents(), 0u);
    ASSERT_EQ(followed.size(), expected.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) differing += followed[i] != expected[i];
    EXPECT_EQ(differing, 0u) << "of " << expected.size() << " samples";
}

TEST(EventRenderer, AfterAGapStandsWhereTheGamesQueueStands) {
    EventRing ring;
    FollowedSound game(ring);
    EventRenderer renderer(ring);
    std::vector<std::int16_t> block(512);
    game.playMusic("MB T120 L8 MS O3 CDEFGABCDEFGAB");
    renderer.render(block);
    // The output is not asked for samples while the game goes on (a stalled server).
    for (const std::int64_t tick : {std::int64_t{150}, std::int64_t{611}, std::int64_t{2500}}) {
        game.ticks.now = tick;
        const sound::NoteQueue& queue = game.player.queue();
        renderer.skipTo(tick);
        SCOPED_TRACE("tick " + std::to_string(tick));
        EXPECT_EQ(renderer.tick(), tick);
        EXPECT_EQ(renderer.queue().tone(), queue.tone());
        EXPECT_EQ(renderer.queue().waiting(), queue.waiting());
        EXPECT_EQ(renderer.queue().ticksLeft(), queue.ticksLeft());
        EXPECT_EQ(renderer.queue().running(), queue.running());
    }
    EXPECT_FALSE(renderer.queue().running()) << "the tune is over by then";
    // An event stamped before the samples reach it is done on its tick; one stamped behind
    // them is done at once, and counted.
    renderer.render(block);
    game.playMusic("MB T255 L64 O2 g");
    renderer.render(block);
    EXPECT_EQ(renderer.lateEvents(), 3u) << "its two entries and its start";
}

}  // namespace
}  // namespace tavlik::live
