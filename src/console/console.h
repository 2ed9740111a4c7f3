#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "console/key.h"
#include "console/screen.h"

namespace tavlik::console {

// The game's screen and keyboard. The screen model is the same everywhere; what differs is
// where keys come from and how the model is shown (a terminal, or nothing in tests).
class Console {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    explicit Console(int startWidth = 80) : screen_(startWidth) {}
    virtual ~Console() = default;
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    void clearScreen() { screen_.clearScreen(); }
    void setTextWidth(int columns) { screen_.setTextWidth(columns); }
    void moveCursor(int row, int column) { screen_.moveCursor(row, column); }
    void setColour(int foreground, int background) { screen_.setColour(foreground, background); }
    void printText(std::string_view text, bool endLine = false) { screen_.printText(text, endLine); }
    void printField(int value, std::string_view format) { screen_.printField(value, format); }

    // Turns a key into the one the game reads (the --arrows switch); nullptr keeps keys as
    // typed.
    using KeyMap = Key (*)(Key key);
    // Told of every poll: its 1-based number and the key it read as typed (none, mostly).
    using PollListener = std::function<void(std::uint64_t poll, const Key& typed)>;
    // Gives the key a poll reads in place of the keyboard (a replay's keys come from its
    // recording); nullopt once it has none left, which ends the run (status 0).
    using KeySource = std::function<std::optional<Key>(std::uint64_t poll)>;

    // Never waits: no key (keys::kNone) when none is waiting, else the oldest keystroke,
    // through the key source and then the key map when they are set. Once the run has ended
    // it reads nothing and counts no poll.
    Key pollKey() {
        if (runEnd_) return keys::kNone;
        ++polls_;
        Key key = Key::fromText(readKey());
        if (keySource_) {
            watchTypedKey(key);
            auto given = runEnd_ ? std::nullopt : keySource_(polls_);
            if (!given) endRun(0);
            if (runEnd_) return keys::kNone;
            key = std::move(*given);
        }
        if (pollListener_) pollListener_(polls_, key);
        return keyMap_ != nullptr ? keyMap_(std::move(key)) : key;
    }
    void setKeyMap(KeyMap map) { keyMap_ = map; }
    void setPollListener(PollListener listener) { pollListener_ = std::move(listener); }
    void setKeySource(KeySource source) { keySource_ = std::move(source); }
    // How many polls there were.
    std::uint64_t polls() const { return polls_; }

    // The run's end from outside the game's rules: a replay's viewer typed Escape (0) or
    // Ctrl+C (130), its recording ran out (0), the user ended a game held for a larger window.
    // From then on no poll reads a key and the waits return at once; the game goes to its exit
    // at the next poll or wait and keeps nothing of a game it was playing. The first end holds.
    void endRun(int status) {
        if (!runEnd_) runEnd_ = status;
    }
    std::optional<int> runEnd() const { return runEnd_; }
    // While a key source gives the keys: a key may be waiting at every poll, and what is typed
    // only watches (Escape or Ctrl+C ends the run; anything else is dropped and counted).
    bool keysFromSource() const { return static_cast<bool>(keySource_); }
    std::uint64_t keysTypedMeanwhile() const { return typedMeanwhile_; }
    // Brings the display up to date with the model, at most once per display refresh: a change
    // left over is shown by a wait when the next refresh comes.
    virtual void present() = 0;
    // Sleeps until a keystroke may be waiting, a signal came or `deadline` passed
    // (TimePoint::max(): no deadline), reading input as it arrives and showing changes as
    // their refresh comes. Returns at once after one look when the deadline has passed.
    virtual void waitForInput(TimePoint deadline) = 0;

    const Screen& screen() const { return screen_; }
    Screen& screen() { return screen_; }

protected:
    // The oldest keystroke as typed, in the game's text form, removed; "" when none is waiting.
    // Called once per poll, after polls() has counted it.
    virtual std::string readKey() = 0;

    static constexpr int kInterruptStatus = 130;  // as a shell reports SIGINT

    // A key typed while the key source gives the keys.
    void watchTypedKey(const Key& typed) {
        if (typed.none()) return;
        ++typedMeanwhile_;
        if (typed == keys::kEscape) endRun(0);
        if (typed == Key::character('\x03')) endRun(kInterruptStatus);
    }

private:
    Screen screen_;
    KeyMap keyMap_ = nullptr;
    PollListener pollListener_;
    KeySource keySource_;
    std::uint64_t polls_ = 0;
    std::optional<int> runEnd_;
    std::uint64_t typedMeanwhile_ = 0;
};

}  // namespace tavlik::console
