#pragma once
#include <string>
#include <string_view>

#include "console/key_decoder.h"
#include "console/keyboard_buffer.h"

namespace tavlik::console {

// What a console polls: the bytes its terminal (or page) sends, decoded into the keyboard
// buffer as they come.
class KeyboardInput {
public:
    using TimePoint = KeyDecoder::TimePoint;
    static constexpr std::chrono::milliseconds kEscapeWait = KeyDecoder::kEscapeWait;

    // Bytes as they arrived, at `now`.
    void feed(std::string_view bytes, TimePoint now);
    // The bytes of one key event, delivered whole (a browser's keydown): nothing more of the
    // key is to come, so they are settled at once instead of after the escape wait.
    void feedWholeKey(std::string_view bytes, TimePoint now);
    // Settles what waited for a pause, once it has lasted kEscapeWait (KeyDecoder::expire).
    void expire(TimePoint now);
    // Whether what has come so far waits for a pause: the caller must call expire after one.
    bool waitsForPause() const { return decoder_.waitsForPause(); }

    // The oldest waiting key, removed; "" when there is none.
    std::string nextKey() { return keys_.take(); }
    bool hasKey() const { return !keys_.empty(); }

private:
    KeyDecoder::KeySink toBuffer() {
        return [this](std::string key) { keys_.add(std::move(key)); };
    }

    KeyDecoder decoder_;
    KeyboardBuffer keys_;
};

}  // namespace tavlik::console
