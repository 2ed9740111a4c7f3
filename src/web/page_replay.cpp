/*
 * Plays a recorded game back by running the game itself with a Replayer attached to the page's
 * console. Each pass of the loop builds a new random source, replayer, catalogue and set of
 * services, so nothing of them carries over a backward jump. The clock, the tones and the controls
 * do carry over, and with them the poll still to be reached.
 */
#include "web/page_replay.h"

#include "game/game.h"
#include "mazes/maze_catalogue.h"
#include "records/replay_plan.h"
#include "records/replay_verdict.h"
#include "records/replayer.h"
#include "support/random_source.h"
#include "web/page_replay_pace.h"

namespace tavlik::web {

int replayOnPage(PagePlatform& page, const std::string& recording, ReplayControls& controls, std::string& lines) {
    records::ReplayReading reading = records::readReplayPlan(recording);
    if (!reading.plan) {
        lines = "Tavlik: not a recording that can be replayed: " + reading.fault + "\n";
        return 1;
    }
    const records::ReplayPlan plan = std::move(*reading.plan);
    controls.lastPoll = plan.end.polls;
    ReplayClock clock(page.page, controls);
    ReplayTones tones(page.sound, controls);
    page.replayClock = &clock;
    page.replayTones = &tones;
    // A jump back plays the game again from its start, on simulated time up to the poll asked
    // for: the rules give the same game from the same keys.
    for (;;) {
        // Left set, this flag would send each later pass round again. `seekTo` stays as it is,
        // since the new pass still has to reach it.
        controls.restart = false;
        controls.gameNanos = 0;
        page.page.pollWatch = [&clock](std::uint64_t poll) { clock.polled(poll); };
        support::RandomSource random;
        random.setLowBits(plan.randomLowBits);
        records::Replayer replayer(plan);
        page.run = &replayer;
        replayer.attach(page.page);
        mazes::MazeCatalogue catalogue;
        game::Services services(page, catalogue, random, plan.args);
        const int status = game::runGame(services);
        // The replayer lives for one pass, so the page must let go of it before either way out.
        page.run = nullptr;
        if (controls.restart) {
            page.sound.stopSound();
            page.freshConsole();
            continue;
        }
        const bool stopped = replayer.stoppedOn(page.page);
        page.replayClock = nullptr;
        page.replayTones = nullptr;
        const records::ReplayVerdict verdict = records::replayVerdict(replayer, stopped);
        lines = verdict.line + "\n";
        return stopped ? status : verdict.status;
    }
}

}  // namespace tavlik::web
