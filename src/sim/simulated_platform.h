#pragma once
#include <cstdint>
#include <functional>
#include <optional>

#include "console/refresh_slots.h"
#include "platform/platform.h"
#include "sim/scripted_console.h"
#include "sim/simulated_sound.h"
#include "sim/simulated_time.h"

namespace tavlik::sim {

// The platform of the tests and the tools: keys from a script, nothing shown, and every wait
// advances simulated time instead of sleeping, so the same inputs give the same run anywhere.
class SimulatedPlatform final : public platform::Platform {
public:
    static constexpr std::int64_t kRefreshNanos = console::kRefreshPeriod.count();
    // Called with the steps of every pause asked for, before the time moves.
    using PauseObserver = std::function<void(std::int64_t steps)>;

    // `tones`, when given, takes the place of the simulated sound (a test that records the
    // requests); it must outlive the platform.
    explicit SimulatedPlatform(support::TimeOfDay& timeOfDay, sound::ToneDevice* tones = nullptr)
        : timeOfDay_(timeOfDay), tones_(tones != nullptr ? *tones : sound) {}

    console::Console& console() override { return scriptedConsole; }
    support::Clock& clock() override { return waits_; }
    sound::ToneDevice& tones() override { return tones_; }
    support::TimeOfDay& timeOfDay() override { return timeOfDay_; }
    void gameEnded(const platform::GameSummary& summary) override {
        lastEnded_ = summary;
        if (gameEndObserver_) gameEndObserver_(summary);
    }
    // The last game that ended, if one did.
    const std::optional<platform::GameSummary>& lastGameEnded() const { return lastEnded_; }

    void setPauseObserver(PauseObserver observer) { waits_.observer = std::move(observer); }
    // Called at the end of each game, as a front end that keeps records is.
    using GameEndObserver = std::function<void(const platform::GameSummary&)>;
    void setGameEndObserver(GameEndObserver observer) { gameEndObserver_ = std::move(observer); }

    ScriptedConsole scriptedConsole;
    SimulatedTime time;
    SimulatedSound sound{time};

private:
    // Every wait advances the simulated time: a pause by its steps, a key wait and a held
    // refresh by one display refresh.
    class Waits final : public support::Clock {
    public:
        explicit Waits(SimulatedTime& time) : time_(time) {}
        void pause(std::int64_t steps) override;
        void waitForKey() override { time_.advanceBy(kRefreshNanos); }
        void holdRefresh() override { time_.advanceBy(kRefreshNanos); }

        PauseObserver observer;

    private:
        SimulatedTime& time_;
    };

    Waits waits_{time};
    support::TimeOfDay& timeOfDay_;
    sound::ToneDevice& tones_;
    GameEndObserver gameEndObserver_;
    std::optional<platform::GameSummary> lastEnded_;
};

}  // namespace tavlik::sim
