// Program entry of the page: the game on the page's platform, with the query string as the
// command line; and the calls the page's script makes into the game.
#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <type_traits>
#include <vector>

#include "console/cp437.h"
#include "game/command_line.h"
#include "game/game.h"
#include "mazes/maze_catalogue.h"
#include "support/random_source.h"
#include "web/page_bridge.h"
#include "web/page_platform.h"
#include "web/page_recording.h"
#include "web/page_replay.h"

namespace {

tavlik::web::PagePlatform* page = nullptr;

// The queue as the audio worklet receives it at the hand-over: its bytes, copied into the
// worklet's own queue, built from the same source by the same compiler.
static_assert(std::is_trivially_copyable_v<tavlik::sound::NoteQueue>);
tavlik::sound::NoteQueue handedOver;
std::int64_t handOverTick = 0;
std::string screenText;
std::string replayLines;
bool arrowsOn = false;  // --arrows: the arrow keys steer and P pauses
bool replaying = false;
tavlik::web::ReplayControls replayControls;

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void tavlik_type(const char* bytes, int length) {
    if (page != nullptr) page->page.typeBytes(std::string_view(bytes, static_cast<std::size_t>(length)));
}

EMSCRIPTEN_KEEPALIVE const char* tavlik_screen_text() {
    screenText = page != nullptr ? page->page.screenText() : std::string();
    return screenText.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* tavlik_scores_text() {
    static std::string text;
    text = tavlik::web::PageRecords::scoresText();
    return text.c_str();
}

// Whether the command line has --arrows, as the game reads it: the page offers P and the arrows.
EMSCRIPTEN_KEEPALIVE int tavlik_arrows() { return arrowsOn ? 1 : 0; }

EMSCRIPTEN_KEEPALIVE double tavlik_polls() { return page != nullptr ? static_cast<double>(page->page.polls()) : 0; }

EMSCRIPTEN_KEEPALIVE unsigned tavlik_glyph(int code) {
    return static_cast<unsigned>(tavlik::console::cp437ToUnicode(static_cast<std::uint8_t>(code)));
}

// Returns the queue's bytes; tavlik_hand_over_tick and tavlik_queue_size tell the rest.
EMSCRIPTEN_KEEPALIVE const void* tavlik_hand_over() {
    if (page == nullptr) return nullptr;
    handedOver = page->sound.handOver(handOverTick);
    return &handedOver;
}
EMSCRIPTEN_KEEPALIVE int tavlik_sounds_nothing() { return page != nullptr && page->sound.soundsNothing() ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE void tavlik_fall_back() {
    if (page != nullptr) page->sound.fallBack();
}
EMSCRIPTEN_KEEPALIVE double tavlik_hand_over_tick() { return static_cast<double>(handOverTick); }
EMSCRIPTEN_KEEPALIVE int tavlik_queue_size() { return sizeof(tavlik::sound::NoteQueue); }

// A replay's controls, from the page's bar; the page wakes the game's wait after each.
EMSCRIPTEN_KEEPALIVE void tavlik_replay_speed(int speed) {
    if (speed != 1 && page != nullptr) page->sound.stopSound();
    replayControls.speed = speed;
    ++replayControls.paceChanges;
}
EMSCRIPTEN_KEEPALIVE void tavlik_replay_pause(int paused) {
    replayControls.paused = paused != 0;
    ++replayControls.paceChanges;
}
EMSCRIPTEN_KEEPALIVE void tavlik_replay_seek(double poll) {
    if (page != nullptr) page->sound.stopSound();
    replayControls.seekTo = static_cast<std::uint64_t>(std::max(1.0, poll));
}
// The replay as the bar shows it: 0 poll, 1 last poll, 2 the game's time in ms, 3 speed,
// 4 paused, 5 jumping, 6 held at a poll by the pause; -1 when the page plays no replay.
EMSCRIPTEN_KEEPALIVE double tavlik_replay_state(int field) {
    if (!replaying || page == nullptr) return -1;
    switch (field) {
    case 0: return static_cast<double>(page->page.polls());
    case 1: return static_cast<double>(replayControls.lastPoll);
    case 2: return static_cast<double>(replayControls.gameNanos) / 1e6;
    case 3: return replayControls.speed;
    case 4: return replayControls.paused ? 1 : 0;
    case 5: return replayControls.seekTo ? 1 : 0;
    case 6: return replayControls.held ? 1 : 0;
    default: return -1;
    }
}

}  // extern "C"

int main(int argc, char** argv) {
    using namespace tavlik;
    int status = 1;
    try {
        const std::string commandLine = game::joinArguments(std::vector<std::string>(argv + 1, argv + argc));
        arrowsOn = game::hasArrowsSwitch(game::normaliseCommandLine(commandLine));
        static web::PagePlatform platform(game::hasDailySwitch(game::normaliseCommandLine(commandLine)));
        page = &platform;
        // The page opened with a game's link: the page's script has unpacked its recording.
        if (argc == 3 && std::string(argv[1]) == "--replay") {
            replaying = true;
            status = web::replayOnPage(platform, argv[2], replayControls, replayLines);
            replaying = false;
        } else {
            mazes::MazeCatalogue catalogue;
            support::RandomSource random;
            static web::PageRecording recording(commandLine, platform.startUpTime(), platform.records);
            platform.run = &recording;
            recording.attach(platform.page);
            game::Services services(platform, catalogue, random, commandLine);
            // The page's own notes: its switches go in the address, and it has no --scores or man.
            services.helpNotes = {{"Switches: after the ? of", "the page's address"},
                                  {"?--daily  today's game", "?--arrows arrows, P pause", "The Tavlik developers",
                                   "Phone: swipe, or the pad"}};
            status = game::runGame(services);
        }
        platform.sound.stopSound();
        platform.page.present();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tavlik: %s\n", error.what());
    }
    web::programEnded(status, page != nullptr ? replayLines + page->records.endOfRunText() : std::string());
    return status;
}
