/*
 * Feeds the recording writer the key and screen of each poll, and at a game's end turns what it
 * gathered into one script for both the records and the page.
 */
#include "web/page_recording.h"

#include <emscripten.h>

#include "records/ended_game.h"

// The page's script offers the recording (web/page_recordings.js).
EM_JS(void, tavlik_page_recorded, (const char* recording), { TavlikRecordings.kept(UTF8ToString(recording)); });

namespace tavlik::web {

void PageRecording::attach(console::Console& console) {
    // The listener refers to this object and the console without owning them, so both must outlive
    // it.
    console.setPollListener(
        [this, &console](std::uint64_t, const console::Key& typed) { writer_.polled(typed.text(), console.screen()); });
}

void PageRecording::gameEnded(const platform::GameSummary& summary) {
    const records::RecordedEnd end = records::recordedEndOf(summary);
    // The low bits go along because seeding keeps bits 0..7 of the random state: the time of day
    // alone would not fix the sequence.
    const std::string script = writer_.script(end.points, end.mazes, summary.randomLowBits);
    records_.gameEnded(summary, recordedTime_.dailyDate(), script);
    tavlik_page_recorded(script.c_str());
}

}  // namespace tavlik::web
