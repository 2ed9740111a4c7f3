#pragma once
#include <array>
#include <cstddef>
#include <string>

namespace tavlik::console {

// Where keystrokes wait, in typing order, until the game polls them. Holds at most 15, as the
// PC's did: later ones are dropped, so a paste cannot grow memory or leave the game working
// through it for minutes. A keystroke identical to the newest one waiting is not queued
// again: a terminal's auto-repeat (25 to 30 a second against 10 polls) then adds nothing, and
// a turn typed after a held key comes out at once instead of after its backlog.
class KeyboardBuffer {
public:
    static constexpr std::size_t kCapacity = 15;

    void add(std::string key);
    // The oldest keystroke, removed; "" when none is waiting.
    std::string take();
    bool empty() const { return count_ == 0; }
    std::size_t size() const { return count_; }

private:
    std::array<std::string, kCapacity> ring_{};
    std::size_t head_ = 0;
    std::size_t count_ = 0;
};

}  // namespace tavlik::console
