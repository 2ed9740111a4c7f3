#pragma once
#include <memory>
#include <string>

#include "console/terminal/terminal_console.h"
#include "live/real_time_clock.h"
#include "platform/platform.h"
#include "platform/run_keeper.h"
#include "sound/system/system_sound.h"

namespace tavlik::platform {

// The game on a real terminal: the terminal console, its clock and the system's sound, wired
// so that every wait, the sound's waits at a full queue included,
// presents and then sleeps on the terminal's input. The time of day and what watches the polls
// come from the run: the player's records, or a replay.
class TerminalPlatform final : public Platform {
public:
    explicit TerminalPlatform(RunKeeper& run);
    ~TerminalPlatform() override;
    TerminalPlatform(const TerminalPlatform&) = delete;
    TerminalPlatform& operator=(const TerminalPlatform&) = delete;

    console::Console& console() override { return terminal_; }
    support::Clock& clock() override { return clock_; }
    sound::ToneDevice& tones() override { return *tones_; }
    support::TimeOfDay& timeOfDay() override { return run_.timeOfDay(); }
    void gameEnded(const GameSummary& summary) override {
        arrowKeyStopped_ = arrowKeyStopped_ || summary.arrowKeyStopped;
        run_.gameEnded(summary);
    }

    // Silences the sound and gives the terminal back; safe to call more than once.
    void close();
    // The line the end of the run adds for a player whose arrow keys stopped the player in
    // some game of it, or the empty text.
    std::string arrowKeysHint() const;
    // Shows the screen as it stands and keeps it in view until a key is typed or `seconds`
    // pass (a replay's last screen: its keys come from the recording, so what is typed is
    // watched, not polled).
    void holdScreen(double seconds);

private:
    console::TerminalConsole terminal_;
    live::RealTimeClock clock_{terminal_};
    std::unique_ptr<sound::SystemSound> tones_;
    RunKeeper& run_;
    bool arrowKeyStopped_ = false;
};

}  // namespace tavlik::platform
