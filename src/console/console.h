#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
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
    // Gives the key a poll reads in place of the one typed (a replay's keys come from its
    // recording).
    using KeySource = std::function<Key(std::uint64_t poll, Key typed)>;

    // Never waits: no key (keys::kNone) when none is waiting, else the oldest keystroke,
    // through the key source and then the key map when they are set.
    Key pollKey() {
        ++polls_;
        Key key = Key::fromText(readKey());
        if (keySource_) key = keySource_(polls_, std::move(key));
        if (pollListener_) pollListener_(polls_, key);
        return keyMap_ != nullptr ? keyMap_(std::move(key)) : key;
    }
    void setKeyMap(KeyMap map) { keyMap_ = map; }
    void setPollListener(PollListener listener) { pollListener_ = std::move(listener); }
    void setKeySource(KeySource source) { keySource_ = std::move(source); }
    // How many polls there were.
    std::uint64_t polls() const { return polls_; }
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

private:
    Screen screen_;
    KeyMap keyMap_ = nullptr;
    PollListener pollListener_;
    KeySource keySource_;
    std::uint64_t polls_ = 0;
};

}  // namespace tavlik::console
