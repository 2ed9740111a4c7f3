/*
 * Carries the game's calls out to the page's script: the C++ functions convert their arguments to
 * what JavaScript can take and call an EM_JS entry point. The three sound calls share one entry
 * and are told apart by the event code. Sleeping is the call that suspends the game until the
 * script wakes it.
 */
#include "web/page_bridge.h"

#include <emscripten.h>

#include <algorithm>

#include "sound/sound_event.h"

// The script side lives in web/page/ (window.TavlikPage, web/page/main.js); these are its entry points.
EM_JS(void, tavlik_page_sleep, (double milliseconds),
      { return Asyncify.handleSleep(function(wakeUp) { TavlikPage.sleep(milliseconds, wakeUp); }); });
// The script gets the whole heap and an offset into it; nothing is copied at this point.
EM_JS(void, tavlik_page_show, (const void* cells, int width), { TavlikPage.show(HEAPU8, cells, width); });
EM_JS(double, tavlik_page_audio_samples, (), { return TavlikPage.audioSamples(); });
EM_JS(void, tavlik_page_sound, (int what, double tick, int kind, int ticks, int frequency),
      { TavlikPage.sound(what, tick, kind, ticks, frequency); });
EM_JS(void, tavlik_page_ended, (int status, const char* lines), { TavlikPage.ended(status, UTF8ToString(lines)); });

namespace tavlik::web {

namespace {

void tellSound(sound::SoundEvent what, std::int64_t tick, int kind, int ticks, int frequency) {
    // A tick crosses as a double, the plain JavaScript number, which is exact for integers up to
    // 2^53.
    tavlik_page_sound(static_cast<int>(what), static_cast<double>(tick), kind, ticks, frequency);
}

}  // namespace

void sleepInPage(TimePoint deadline) {
    double milliseconds = -1;  // no deadline
    if (deadline != TimePoint::max()) {
        const auto left = deadline - std::chrono::steady_clock::now();
        // A passed deadline is clamped to 0, since a negative number means no deadline: 5 ms late
        // must give 0, not -5.
        milliseconds = std::max(0.0, std::chrono::duration<double, std::milli>(left).count());
    }
    tavlik_page_sleep(milliseconds);
}

void showCells(const std::uint8_t* cells, int width) { tavlik_page_show(cells, width); }

double audioSamplesNow() { return tavlik_page_audio_samples(); }

void soundPushed(std::int64_t tick, int kind, int ticks, int frequency) {
    tellSound(sound::SoundEvent::Push, tick, kind, ticks, frequency);
}
// Only a push describes a note, so the note's fields are zero here.
void soundStarted(std::int64_t tick) { tellSound(sound::SoundEvent::Start, tick, 0, 0, 0); }
void soundSilenced(std::int64_t tick) { tellSound(sound::SoundEvent::Silence, tick, 0, 0, 0); }

void programEnded(int status, const std::string& lines) { tavlik_page_ended(status, lines.c_str()); }

}  // namespace tavlik::web
