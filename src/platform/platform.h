#pragma once
#include <cstdint>

#include "console/console.h"
#include "sound/tone_device.h"
#include "support/clock.h"
#include "support/time_of_day.h"

namespace tavlik::platform {

// What a front end learns of each game that ends, by the last capture or by Escape in play.
struct GameSummary {
    std::int16_t score = 0;      // as the game shows it
    std::int64_t rollovers = 0;  // the times the Score rolled over
    std::int32_t mazesCleared = 0;
    std::int32_t delayCount = 0;  // the frame pause in steps, as /D set it
    bool arrowKeys = false;       // played with --arrows
    std::uint64_t polls = 0;      // the keyboard polls of the run so far
    // Play read an arrow key without --arrows, where it stops the player: a newcomer is told
    // of the switch when the run ends.
    bool arrowKeyStopped = false;
    std::uint8_t randomLowBits = 0;  // bits 0..7 of the random source at the game's start-up
};

// What a front end implements: everything the game uses of the world outside its rules. The
// terminal (TerminalPlatform), the simulation (sim::SimulatedPlatform) and the browser page
// each fill it; the rules never know which.
//
// The contract, which every front end keeps:
// - The game changes the screen model (console().screen()) and polls keys
//   (console().pollKey()) whenever it likes. Neither ever waits, and neither shows anything.
// - The screen reaches the player at console().present(), and the game's waits are where it is
//   called: each wait of the clock() (a pause, an empty one too; a key wait; a held refresh) and
//   each wait of a sound request at a full queue begins with it. A front end shows at most one
//   present per display refresh: a change left over is shown, while a wait sleeps, when the
//   next refresh comes. Nothing else brings the screen to the player.
// - The waits sleep until their end, never spinning: pause(steps) for `steps` microseconds
//   from its start (the present included), waitForKey() until a key may be waiting,
//   holdRefresh() until the next display refresh. While a wait sleeps, the front end reads
//   input as it arrives (a key's bytes keep their arrival times, so an Escape is told from the
//   start of a sequence) and keeps the window laid out.
// - tones(): a request returns at once while the note queue has room; at a full queue it waits
//   as above until the player makes room. The notes keep their timing whether or not a sound
//   device is there.
// - timeOfDay(): read at every start-up to seed the game's random source.
// - gameEnded(): told of each game that ends, at its end and before anything else happens;
//   a front end that keeps the player's records keeps it then. It never waits for long.
class Platform {
public:
    virtual ~Platform() = default;
    virtual console::Console& console() = 0;
    virtual support::Clock& clock() = 0;
    virtual sound::ToneDevice& tones() = 0;
    virtual support::TimeOfDay& timeOfDay() = 0;
    virtual void gameEnded(const GameSummary& summary) { static_cast<void>(summary); }
};

}  // namespace tavlik::platform
