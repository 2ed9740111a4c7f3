#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "console/terminal/terminal_clock.h"
#include "console/terminal/terminal_console.h"
#include "platform/platform.h"
#include "records/system/record_keeper.h"
#include "sound/sdl/system_sound.h"
#include "support/system/system_time_of_day.h"

namespace tavlik::platform {

// The game on a real terminal: the terminal console, its clock, SDL's sound (or the
// steady-clock player) and the system's time of day, wired so that every wait, the sound's
// waits at a full queue included, presents and then sleeps on the terminal's input.
class TerminalPlatform final : public Platform {
public:
    // `rawCommandLine` goes into the recording of each game.
    explicit TerminalPlatform(std::string_view rawCommandLine);
    ~TerminalPlatform() override;
    TerminalPlatform(const TerminalPlatform&) = delete;
    TerminalPlatform& operator=(const TerminalPlatform&) = delete;

    console::Console& console() override { return terminal_; }
    sound::ToneDevice& tones() override { return *tones_; }
    support::TimeOfDay& timeOfDay() override { return records_.timeOfDay(); }
    void present() override { terminal_.present(); }
    void gameEnded(const GameSummary& summary) override { records_.gameEnded(summary); }

    void pause(std::int64_t steps) override { clock_.pause(steps); }
    void waitForKey() override { clock_.waitForKey(); }
    void holdRefresh() override { clock_.holdRefresh(); }

    // Silences the sound and gives the terminal back; safe to call more than once.
    void close();
    // What to leave on the terminal once it is given back: a line for each game of the run.
    std::string endOfRunText() const { return records_.endOfRunText(); }

private:
    console::TerminalConsole terminal_;
    console::TerminalClock clock_{terminal_};
    std::unique_ptr<sound::SystemSound> tones_;
    support::SystemTimeOfDay systemTime_;
    records::RecordKeeper records_;
};

}  // namespace tavlik::platform
