#pragma once
#include "console/terminal/terminal_clock.h"
#include "support/system/system_time_of_day.h"
#include "web/page_console.h"
#include "web/page_sound.h"

namespace tavlik::web {

// What the page fills the game's services with. The clock and the time of day are the
// terminal's own: the clock needs only a Console that presents and waits, which the page's
// does through the page's event loop.
struct PagePlatform {
    PageConsole console;
    console::TerminalClock clock{console};
    PageSound tones{[this] { console.present(); }};
    support::SystemTimeOfDay timeOfDay;
};

}  // namespace tavlik::web
