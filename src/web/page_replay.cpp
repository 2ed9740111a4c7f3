#include "web/page_replay.h"

#include "game/game.h"
#include "mazes/maze_catalogue.h"
#include "records/replay_plan.h"
#include "records/replay_verdict.h"
#include "records/replayer.h"
#include "support/random_source.h"

namespace tavlik::web {

int replayOnPage(PagePlatform& page, const std::string& recording, std::string& lines) {
    records::ReplayReading reading = records::readReplayPlan(recording);
    if (!reading.plan) {
        lines = "Tavlik: not a recording that can be replayed: " + reading.fault + "\n";
        return 1;
    }
    const std::string args = reading.plan->args;
    support::RandomSource random;
    random.setLowBits(reading.plan->randomLowBits);
    records::Replayer replayer(std::move(*reading.plan));
    page.run = &replayer;
    replayer.attach(page.page);
    mazes::MazeCatalogue catalogue;
    game::Services services(page, catalogue, random, args);
    const int status = game::runGame(services);
    const bool stopped = replayer.stoppedOn(page.page);
    page.run = nullptr;
    const records::ReplayVerdict verdict = records::replayVerdict(replayer, stopped);
    lines = verdict.line + "\n";
    return stopped ? status : verdict.status;
}

}  // namespace tavlik::web
