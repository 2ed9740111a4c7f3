#pragma once
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "console/keyboard_buffer.h"

namespace tavlik::console {

// Turns the bytes a terminal sends into the game's key texts: one character, or code 0 and
// a PC scan code for an extended key. Knows the xterm, rxvt and Linux console sequences
// itself, whatever TERM says. Pure: bytes and the times they arrived go in, keys come out.
// However the same bytes are split into reads, as long as no pause of kEscapeWait falls
// between them, the keys are the same. What a terminal sends that is not a key (control
// strings such as a colour reply, X10, 1005 and SGR mouse reports) is dropped whole however
// long the pauses inside it, once its first two (mouse: three) bytes have come together.
class KeyReader {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    using KeySink = std::function<void(std::string key)>;
    // How long a lone ESC waits for the rest of a sequence before it counts as Escape.
    static constexpr std::chrono::milliseconds kEscapeWait{40};
    // The longest control sequence that can be a key. A longer one is noise: it is dropped
    // whole, up to and including its final byte, however many reads it takes to arrive.
    static constexpr std::size_t kLongestSequence = 32;
    // Far longer than any reply a terminal sends to a query. An unterminated control string
    // ends after this many bytes of it, so that what is typed afterwards is read again.
    static constexpr std::size_t kLongestControlString = 4096;

    // Gives `sink` each key these bytes complete.
    void feed(std::string_view bytes, TimePoint now, const KeySink& sink);
    // Settles a lone ESC, or an unfinished key sequence, once no byte has followed it for
    // kEscapeWait.
    void expire(TimePoint now, const KeySink& sink);
    // Bytes held back as the start of a key; never more than kLongestSequence.
    std::size_t pendingBytes() const { return pending_.size(); }

    // What the bytes to come are read as, before any key: the rest of an over-long sequence
    // (a CSI one, whose finals differ), the body of a control string, or the byte after the
    // ESC that ended one.
    enum class Skip { Nothing, Sequence, CsiSequence, ControlString, StringEscape };

private:
    void decode(bool settle, const KeySink& sink);
    std::size_t skipOverLong(std::string_view bytes);
    std::size_t skipControlString(std::string_view bytes);
    bool inSequence() const { return skip_ == Skip::Sequence || skip_ == Skip::CsiSequence; }

    std::string pending_;
    Skip skip_ = Skip::Nothing;
    std::size_t controlStringLength_ = 0;
    TimePoint lastByte_{};
};

// What the terminal console polls: the bytes read, decoded into the keyboard buffer.
class KeyDecoder {
public:
    using TimePoint = KeyReader::TimePoint;
    static constexpr std::chrono::milliseconds kEscapeWait = KeyReader::kEscapeWait;

    void feed(std::string_view bytes, TimePoint now);
    void expire(TimePoint now);
    // The oldest waiting key, removed; "" when there is none.
    std::string nextKey() { return keys_.take(); }
    bool hasKey() const { return !keys_.empty(); }
    std::size_t keysWaiting() const { return keys_.size(); }
    std::size_t pendingBytes() const { return reader_.pendingBytes(); }

private:
    KeyReader::KeySink toBuffer() {
        return [this](std::string key) { keys_.add(std::move(key)); };
    }

    KeyReader reader_;
    KeyboardBuffer keys_;
};

}  // namespace tavlik::console
