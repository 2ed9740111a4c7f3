#pragma once
#include <chrono>
#include <cstdint>
#include <string>

// The calls from the game into the page's script (web/page/). Only src/web includes this.
namespace tavlik::web {

using TimePoint = std::chrono::steady_clock::time_point;

// Sleeps (the game's stack set aside by Asyncify, the page's events running) until `deadline`
// (TimePoint::max(): none), a key arrives or the tab is shown again; while the tab is hidden
// the wait does not end. Returns at once after one turn of the page's event loop when the
// deadline has passed.
void sleepInPage(TimePoint deadline);

// Hands the page the cells of the screen (code, attribute; 25 rows of `width` cells) to draw
// at its next animation frame.
void showCells(const std::uint8_t* cells, int width);

// The sound's clock after the hand-over: samples the audio output will have played when what
// is queued now reaches it, counted from the hand-over's origin; negative before the output
// runs.
double audioSamplesNow();

// What the note player does, tick-stamped, for the page's audio output to do at the same tick.
void soundPushed(std::int64_t tick, int kind, int ticks, int frequency);
void soundStarted(std::int64_t tick);
void soundSilenced(std::int64_t tick);

// The program has ended with `status`; `lines` are what it leaves for the player (one line
// for each game of the run).
void programEnded(int status, const std::string& lines);

}  // namespace tavlik::web
