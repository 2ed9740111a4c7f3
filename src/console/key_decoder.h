#pragma once
#include <chrono>
#include <deque>
#include <string>
#include <string_view>

namespace tavlik::console {

// Turns the bytes a terminal sends into the game's key texts: one character, or code 0 and
// a PC scan code for an extended key. Knows the xterm, rxvt and Linux console sequences
// itself, whatever TERM says. Pure: bytes and the times they arrived go in, keys come out.
class KeyDecoder {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    // How long a lone ESC waits for the rest of a sequence before it counts as Escape.
    static constexpr std::chrono::milliseconds kEscapeWait{40};

    void feed(std::string_view bytes, TimePoint now);
    // Settles a lone ESC, or an unfinished sequence, once no byte has followed it for
    // kEscapeWait.
    void expire(TimePoint now);
    // The oldest decoded key, removed; "" when there is none.
    std::string nextKey();
    bool hasKey() const { return !keys_.empty(); }

private:
    void decode(bool settle);

    std::string pending_;
    TimePoint lastByte_{};
    std::deque<std::string> keys_;
};

}  // namespace tavlik::console
