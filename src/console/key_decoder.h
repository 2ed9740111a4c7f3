#pragma once
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace tavlik::console {

// Turns the bytes a terminal sends into the game's key texts: one character, or code 0 and
// a PC scan code for an extended key. Knows the xterm, rxvt and Linux console sequences
// itself, whatever TERM says. Pure: bytes and the times they arrived go in, keys come out.
// However the same bytes are split into reads, as long as no pause of kEscapeWait falls
// between them, the keys are the same.
//
// What a terminal sends that is not a key is dropped whole: a control string (OSC, DCS, APC,
// PM, SOS, in 7-bit, 8-bit or UTF-8 form) however long, up to its terminator, and a mouse
// report however long the pauses inside it. A terminal writes a reply whole and at once, while
// a typed key is followed by a pause: so a control string that a pause (or a typed Escape or
// control key) cuts off before its body began was a typed Alt key (Alt+], Alt+Shift+P, ...),
// and one cut off later was never terminated; none of its bytes are keys, and what follows the
// pause is read as keys again.
class KeyDecoder {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    using KeySink = std::function<void(std::string key)>;
    // How long a lone ESC waits for the rest of a sequence before it counts as Escape, and the
    // pause that ends a control string that was never terminated.
    static constexpr std::chrono::milliseconds kEscapeWait{40};
    // The longest control sequence that can be a key. A longer one is noise: it is dropped
    // whole, up to and including its final byte, however many reads it takes to arrive.
    static constexpr std::size_t kLongestSequence = 32;

    // Gives `sink` each key these bytes complete.
    void feed(std::string_view bytes, TimePoint now, const KeySink& sink);
    // Settles a lone ESC, an unfinished key sequence or an open control string, once no byte
    // has followed it for kEscapeWait.
    void expire(TimePoint now, const KeySink& sink);
    // Whether what has come so far waits for a pause to be settled (see expire).
    bool waitsForPause() const { return !pending_.empty() || skip_ != Skip::Nothing; }
    // Bytes held back as the start of a key; never more than kLongestSequence.
    std::size_t pendingBytes() const { return pending_.size(); }

    // What the bytes to come are read as, before any key: the rest of an over-long sequence
    // (a CSI one, whose finals differ), the body of a control string, or the byte after the
    // ESC that ended one.
    enum class Skip { Nothing, Sequence, CsiSequence, ControlString, StringEscape };

private:
    // The control string being dropped.
    struct OpenString {
        char opener = 0;                // the byte after ESC that opened it; 0 for a C1 opener
        bool bodyBegun = false;         // a byte of its body has come
        std::size_t utf8Remaining = 0;  // continuation bytes due in the body's current character
        bool c1Lead = false;            // that character began with 0xC2: U+0080..U+00BF
    };

    void decode(bool settle, const KeySink& sink);
    std::size_t skipOverLong(std::string_view bytes);
    std::size_t skipControlString(std::string_view bytes, const KeySink& sink);
    void endStringUnterminated(const KeySink& sink);
    bool inSequence() const { return skip_ == Skip::Sequence || skip_ == Skip::CsiSequence; }

    std::string pending_;
    Skip skip_ = Skip::Nothing;
    OpenString string_;
    TimePoint lastByte_{};
};

}  // namespace tavlik::console
