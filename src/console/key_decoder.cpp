#include "console/key_decoder.h"

#include <optional>
#include <utility>
#include <vector>

#include "console/cp437.h"
#include "console/pc_keys.h"

namespace tavlik::console {

namespace {

constexpr char kEscape = '\x1b';

using Skip = KeyDecoder::Skip;

// One step of decoding: `length` bytes taken from the front, giving `key` (or nothing, when
// they are dropped). A length of 0 means the bytes so far may still become a key. `then`: what
// the bytes after them are skipped as, when the bytes taken open a sequence too long to be a
// key or an OSC, DCS, APC, PM or SOS string.
struct Step {
    std::size_t length = 0;
    std::optional<std::string> key;
    Skip then = Skip::Nothing;
    char opener = 0;  // of a control string: the byte after its ESC, 0 for a C1 control
};

Step waitForMore() { return Step{}; }
Step take(std::size_t length, std::optional<std::string> key = std::nullopt) { return Step{length, std::move(key)}; }
Step skipFrom(std::size_t length, bool csi) {
    return Step{length, std::nullopt, csi ? Skip::CsiSequence : Skip::Sequence};
}
Step openControlString(std::size_t length, char opener) {
    return Step{length, std::nullopt, Skip::ControlString, opener};
}

// ESC and one of "]P_^X": the 7-bit OSC, DCS, APC, PM and SOS. Terminals send them as replies
// (a colour, a capability); typed, they are Alt+], Alt+Shift+P, Alt+_, Alt+^ and Alt+Shift+X.
bool opensControlString(char second) { return std::string_view("]P_^X").find(second) != std::string_view::npos; }

constexpr char kBell = '\x07';
constexpr unsigned char kCancel = 0x18;      // CAN and SUB cancel a control string
constexpr unsigned char kSubstitute = 0x1A;  // (the terminals' own rule): neither is a key
// The C1 controls that matter here, sent as one byte (8-bit controls) or as the UTF-8 form of
// the same code point: CSI, and DCS, SOS, OSC, PM and APC, which open a control string that
// ST ends.
constexpr unsigned char kC1Csi = 0x9B;
constexpr unsigned char kC1StringTerminator = 0x9C;
bool opensC1String(unsigned char control) {
    return control == 0x90 || control == 0x98 || control == 0x9D || control == 0x9E || control == 0x9F;
}
constexpr unsigned char kUtf8C1Lead = 0xC2;  // U+0080..U+009F in UTF-8: 0xC2 and the 8-bit byte

// rxvt ends modified "~" keys with "$" instead, so "$" ends a CSI sequence too.
bool isFinalByte(unsigned char byte, bool csi) { return (byte >= 0x40 && byte <= 0x7E) || (csi && byte == '$'); }
// A control character or a byte beyond ASCII cannot stand inside a sequence: it breaks it off.
bool breaksSequence(unsigned char byte) { return byte < 0x20 || byte > 0x7E; }

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

std::string character(std::uint8_t code) { return std::string(1, static_cast<char>(code)); }

std::vector<int> numbers(std::string_view parameters) {
    std::vector<int> values{0};
    for (const char each : parameters) {
        if (each == ';') {
            values.push_back(0);
        } else if (each >= '0' && each <= '9' && values.back() < 10000) {
            values.back() = values.back() * 10 + (each - '0');
        }
    }
    return values;
}

std::optional<NamedKey> letterKey(char final) {
    switch (final) {
    case 'A': return NamedKey::Up;
    case 'B': return NamedKey::Down;
    case 'C': return NamedKey::Right;
    case 'D': return NamedKey::Left;
    case 'H': return NamedKey::Home;
    case 'F': return NamedKey::End;
    case 'P': return NamedKey::F1;
    case 'Q': return NamedKey::F2;
    case 'R': return NamedKey::F3;
    case 'S': return NamedKey::F4;
    default: return std::nullopt;
    }
}

// rxvt's lower-case arrows: Shift after CSI, Control after SS3.
std::optional<NamedKey> lowerArrow(char final) {
    if (final < 'a' || final > 'd') return std::nullopt;
    return letterKey(static_cast<char>(final - 'a' + 'A'));
}

// The VT220 "~" numbers. 25..34 are F13..F20, which rxvt sends for Shift+F3..F10.
std::optional<std::pair<NamedKey, bool>> tildeKey(int number) {
    using K = NamedKey;
    switch (number) {
    case 1:
    case 7: return std::pair{K::Home, false};
    case 2: return std::pair{K::Insert, false};
    case 3: return std::pair{K::Delete, false};
    case 4:
    case 8: return std::pair{K::End, false};
    case 5: return std::pair{K::PageUp, false};
    case 6: return std::pair{K::PageDown, false};
    case 11: return std::pair{K::F1, false};
    case 12: return std::pair{K::F2, false};
    case 13: return std::pair{K::F3, false};
    case 14: return std::pair{K::F4, false};
    case 15: return std::pair{K::F5, false};
    case 17: return std::pair{K::F6, false};
    case 18: return std::pair{K::F7, false};
    case 19: return std::pair{K::F8, false};
    case 20: return std::pair{K::F9, false};
    case 21: return std::pair{K::F10, false};
    case 23: return std::pair{K::F11, false};
    case 24: return std::pair{K::F12, false};
    case 25: return std::pair{K::F3, true};
    case 26: return std::pair{K::F4, true};
    case 28: return std::pair{K::F5, true};
    case 29: return std::pair{K::F6, true};
    case 31: return std::pair{K::F7, true};
    case 32: return std::pair{K::F8, true};
    case 33: return std::pair{K::F9, true};
    case 34: return std::pair{K::F10, true};
    default: return std::nullopt;
    }
}

// A key with a letter final has no parameters, or 1 and a modifier (2..16): anything else with
// such a final is a reply, a cursor-position report (ESC [ row ; column R) above all.
bool isLetterKeyParameters(std::string_view parameters, const std::vector<int>& values) {
    if (parameters.empty()) return true;
    constexpr int kMostModifier = 16;
    return values.size() == 2 && values[0] == 1 && values[1] >= 1 && values[1] <= kMostModifier;
}

std::optional<std::string> translateCsi(std::string_view parameters, char final, bool alt) {
    // Mouse reports (ESC [ <), and other private replies, start with one of these.
    if (!parameters.empty() && std::string_view("<=>?").find(parameters.front()) != std::string_view::npos) {
        return std::nullopt;
    }
    const std::vector<int> values = numbers(parameters);
    if ((letterKey(final) || lowerArrow(final)) && !isLetterKeyParameters(parameters, values)) return std::nullopt;
    Modifiers modifiers = values.size() > 1 ? modifiersFromParameter(values[1]) : Modifiers{};
    modifiers.alt = modifiers.alt || alt;
    if (final == 'Z') return extendedText(15);
    if (const auto key = letterKey(final)) return extendedKeyText(*key, modifiers);
    if (const auto key = lowerArrow(final)) return extendedKeyText(*key, Modifiers{true, alt, false});
    if (final == '~' || final == '$' || final == '^' || final == '@') {
        const auto key = tildeKey(values[0]);
        if (!key) return std::nullopt;
        modifiers.shift = modifiers.shift || key->second || final == '$' || final == '@';
        modifiers.control = modifiers.control || final == '^' || final == '@';
        return extendedKeyText(key->first, modifiers);
    }
    return std::nullopt;  // focus reports (I, O), keypad centre (E, G) and anything unknown
}

std::optional<std::string> translateSs3(std::string_view parameters, char final, bool alt) {
    const std::vector<int> values = numbers(parameters);
    Modifiers modifiers = modifiersFromParameter(values.back());
    modifiers.alt = modifiers.alt || alt;
    if (const auto key = letterKey(final)) return extendedKeyText(*key, modifiers);
    if (const auto key = lowerArrow(final)) return extendedKeyText(*key, Modifiers{false, alt, true});
    if (alt) return std::nullopt;
    // The keypad in application mode: what the same key gives with Num Lock on.
    if (final >= 'p' && final <= 'y') return character(static_cast<std::uint8_t>('0' + (final - 'p')));
    switch (final) {
    case 'M': return character('\r');
    case 'j': return character('*');
    case 'k': return character('+');
    case 'l': return character(',');
    case 'm': return character('-');
    case 'n': return character('.');
    case 'o': return character('/');
    case 'X': return character('=');
    default: return std::nullopt;
    }
}

// The parameter bytes and final byte of a CSI or SS3 sequence whose body starts at `start`
// (the sequence itself at 0). Decided by the first kLongestSequence bytes alone, so that where
// the reads split the bytes changes nothing.
Step sequenceBody(std::string_view bytes, std::size_t start, bool settle, bool csi, bool alt) {
    for (std::size_t index = start; index < bytes.size(); ++index) {
        if (index == KeyDecoder::kLongestSequence) return skipFrom(index, csi);
        const auto byte = static_cast<unsigned char>(bytes[index]);
        if (isFinalByte(byte, csi)) {
            const std::string_view parameters = bytes.substr(start, index - start);
            const char final = static_cast<char>(byte);
            return take(index + 1, csi ? translateCsi(parameters, final, alt) : translateSs3(parameters, final, alt));
        }
        if (breaksSequence(byte)) return take(index);  // broken off: drop what came before
    }
    return settle ? take(bytes.size()) : waitForMore();
}

// ESC [ M and three values: raw bytes (X10), or characters of one or two UTF-8 bytes (mode
// 1005). Read whole however late the bytes come, so none of them becomes a key. A value that
// may be the lead of a two-byte character waits for the next byte to tell; a continuation byte
// never starts a typed character, so nothing typed is taken.
Step mouseReport(std::string_view bytes, std::size_t start) {
    std::size_t index = start;
    for (int value = 0; value < 3; ++value) {
        if (index == bytes.size()) return waitForMore();
        const auto byte = static_cast<unsigned char>(bytes[index++]);
        if (byte >= 0xC2 && byte <= 0xDF) {
            if (index == bytes.size()) return waitForMore();
            if (isContinuation(static_cast<unsigned char>(bytes[index]))) ++index;
        }
    }
    return take(index);
}

Step csiSequence(std::string_view bytes, std::size_t start, bool settle, bool alt) {
    if (start == bytes.size()) return settle ? take(start) : waitForMore();  // Alt+[ has no PC key
    if (bytes[start] == '[') {                                               // Linux console F1..F5: ESC [ [ A..E
        if (start + 1 == bytes.size()) return settle ? take(bytes.size()) : waitForMore();
        const char letter = bytes[start + 1];
        if (letter < 'A' || letter > 'E') return take(start + 2);
        const auto key = static_cast<NamedKey>(static_cast<int>(NamedKey::F1) + (letter - 'A'));
        return take(start + 2, extendedKeyText(key, Modifiers{false, alt, false}));
    }
    if (bytes[start] == 'M') return mouseReport(bytes, start + 1);
    // An SGR mouse report, however late its pieces: a pause must not let its numbers through.
    if (bytes[start] == '<') return sequenceBody(bytes, start, false, true, alt);
    return sequenceBody(bytes, start, settle, true, alt);
}

Step ss3Sequence(std::string_view bytes, std::size_t start, bool settle, bool alt) {
    if (start == bytes.size()) {
        if (!settle) return waitForMore();
        return take(start, alt ? std::nullopt : altKeyText('O'));
    }
    return sequenceBody(bytes, start, settle, false, alt);
}

Step escapeSequence(std::string_view bytes, bool settle) {
    if (bytes.size() == 1) return settle ? take(1, character(27)) : waitForMore();
    const char second = bytes[1];
    if (second == '[') return csiSequence(bytes, 2, settle, false);
    if (second == 'O') return ss3Sequence(bytes, 2, settle, false);
    if (second == kEscape) {  // rxvt sends Alt+key as ESC before the key's own sequence
        if (bytes.size() == 2) return settle ? take(1, character(27)) : waitForMore();
        if (bytes[2] == '[') return csiSequence(bytes, 3, settle, true);
        if (bytes[2] == 'O') return ss3Sequence(bytes, 3, settle, true);
        return take(1, character(27));  // no sequence follows this ESC: Escape pressed twice
    }
    if (opensControlString(second)) return openControlString(2, second);
    return take(2, altKeyText(second));
}

std::size_t utf8Length(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// A C1 control, `length` bytes long (its 8-bit byte, or that byte's UTF-8 form): CSI reads as
// ESC [ does, a string opener opens a control string, the rest is no key.
Step c1Control(std::string_view bytes, std::size_t length, unsigned char control, bool settle) {
    if (control == kC1Csi) return csiSequence(bytes, length, settle, false);
    if (opensC1String(control)) return openControlString(length, 0);
    return take(length);
}

// A typed non-ASCII character: its code page 437 code if it has one.
Step utf8Character(std::string_view bytes, bool settle) {
    const auto lead = static_cast<unsigned char>(bytes[0]);
    if (lead >= 0x80 && lead <= 0x9F) return c1Control(bytes, 1, lead, settle);
    if (lead == kUtf8C1Lead) {
        if (bytes.size() == 1) return settle ? take(1) : waitForMore();
        const auto next = static_cast<unsigned char>(bytes[1]);
        if (next >= 0x80 && next <= 0x9F) return c1Control(bytes, 2, next, settle);
    }
    const std::size_t length = utf8Length(lead);
    if (length == 0) return take(1);
    auto value = static_cast<char32_t>(lead & (0x3F >> (length - 1)));
    for (std::size_t index = 1; index < length; ++index) {
        if (index == bytes.size()) return settle ? take(index) : waitForMore();
        const auto next = static_cast<unsigned char>(bytes[index]);
        if (!isContinuation(next)) return take(index);
        value = (value << 6) | (next & 0x3F);
    }
    const auto code = unicodeToCp437High(value);
    return take(length, code ? std::optional(character(*code)) : std::nullopt);
}

Step singleByte(unsigned char byte) {
    if (byte == 0) return take(1, extendedText(3));  // Ctrl+2 (and Ctrl+Space)
    if (byte == 127) return take(1, character(8));   // Backspace
    return take(1, character(byte));
}

Step decodeStep(std::string_view bytes, bool settle) {
    const auto first = static_cast<unsigned char>(bytes[0]);
    if (first == kEscape) return escapeSequence(bytes, settle);
    if (first >= 0x80) return utf8Character(bytes, settle);
    return singleByte(first);
}

}  // namespace

void KeyDecoder::feed(std::string_view bytes, TimePoint now, const KeySink& sink) {
    if (bytes.empty()) return;
    expire(now, sink);  // what waited too long before these bytes came is complete on its own
    pending_.append(bytes);
    lastByte_ = now;
    decode(false, sink);
}

void KeyDecoder::expire(TimePoint now, const KeySink& sink) {
    if (waitsForPause() && now - lastByte_ >= kEscapeWait) decode(true, sink);
}

void KeyDecoder::decode(bool settle, const KeySink& sink) {
    std::size_t done = 0;
    while (done < pending_.size()) {
        const std::string_view rest = std::string_view(pending_).substr(done);
        if (skip_ == Skip::ControlString) {
            done += skipControlString(rest, sink);
            continue;
        }
        if (inSequence()) {
            done += skipOverLong(rest);
            continue;
        }
        if (skip_ == Skip::StringEscape) {
            // The ESC that ended a control string waits for its next byte: it may be the first
            // half of ST, whose "\" must not become a key, nor the ESC Escape. Anything else,
            // a pause included, ends the string there, and the ESC is read as any other.
            if (rest.size() < 2 && !settle) break;
            if (rest.size() >= 2 && rest[1] == '\\') {
                skip_ = Skip::Nothing;
                done += 2;
                continue;
            }
            endStringUnterminated(sink);
        }
        Step step = decodeStep(rest, settle);
        if (step.length == 0) break;
        done += step.length;
        skip_ = step.then;
        if (skip_ == Skip::ControlString) string_ = OpenString{step.opener};
        if (step.key) sink(std::move(*step.key));
    }
    pending_.erase(0, done);
    if (!settle) return;
    // A pause ends a sequence however long it is, as it ends a short one, and a control string
    // that has not been terminated.
    if (inSequence()) skip_ = Skip::Nothing;
    if (skip_ == Skip::ControlString) endStringUnterminated(sink);
}

// A control string ended without its terminator: by a pause, an ESC that is not ST, or a typed
// control key. If its body had not begun, its opener was typed: ESC and a key, Alt with that
// key (which may be no PC key at all).
void KeyDecoder::endStringUnterminated(const KeySink& sink) {
    skip_ = Skip::Nothing;
    if (string_.bodyBegun || string_.opener == 0) return;
    if (auto key = altKeyText(string_.opener)) sink(std::move(*key));
}

// The rest of an over-long sequence, as far as it has come: through its final byte, up to a
// byte that breaks it off, or all of `bytes`. Returns how many bytes it takes.
std::size_t KeyDecoder::skipOverLong(std::string_view bytes) {
    for (std::size_t index = 0; index < bytes.size(); ++index) {
        const auto byte = static_cast<unsigned char>(bytes[index]);
        if (breaksSequence(byte) || isFinalByte(byte, skip_ == Skip::CsiSequence)) {
            skip_ = Skip::Nothing;
            return breaksSequence(byte) ? index : index + 1;
        }
    }
    return bytes.size();
}

// The body of a control string, as far as it has come, however long: nothing of it is kept.
// BEL and ST (ESC "\", the byte 0x9C, or its UTF-8 form) end it; CAN and SUB cancel it; any
// other ESC ends it and starts what follows. Another control byte cannot be in a terminal's
// reply, so it was typed: it breaks the string off and counts. Returns how many bytes it takes.
std::size_t KeyDecoder::skipControlString(std::string_view bytes, const KeySink& sink) {
    for (std::size_t index = 0; index < bytes.size(); ++index) {
        const auto byte = static_cast<unsigned char>(bytes[index]);
        if (string_.utf8Remaining > 0) {
            if (isContinuation(byte)) {
                --string_.utf8Remaining;
                if (std::exchange(string_.c1Lead, false) && byte == kC1StringTerminator) {
                    skip_ = Skip::Nothing;
                    return index + 1;
                }
                string_.bodyBegun = true;
                continue;
            }
            string_.utf8Remaining = 0;  // a broken character: this byte stands on its own
            string_.c1Lead = false;
        }
        if (byte == kBell || byte == kC1StringTerminator || byte == kCancel || byte == kSubstitute) {
            skip_ = Skip::Nothing;
            return index + 1;
        }
        if (byte == kEscape) {
            skip_ = Skip::StringEscape;
            return index;
        }
        if (byte < 0x20) {
            endStringUnterminated(sink);
            return index;
        }
        const std::size_t length = utf8Length(byte);
        if (length > 1) {
            string_.utf8Remaining = length - 1;
            string_.c1Lead = byte == kUtf8C1Lead;
            if (string_.c1Lead) continue;  // U+009C is ST, not body
        }
        string_.bodyBegun = true;
    }
    return bytes.size();
}

}  // namespace tavlik::console
