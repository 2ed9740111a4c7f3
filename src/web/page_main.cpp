// Program entry of the page: the game on the page's platform, with the query string as the
// command line; and the calls the page's script makes into the game.
#include <emscripten.h>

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
            status = web::replayOnPage(platform, argv[2], replayLines);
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
