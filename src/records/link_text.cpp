/*
 * Turns bytes into base64url text and back, picks the payload out of a link and writes the address
 * that goes in front of one. Encoder and decoder both gather bits in `bits`, of which only the
 * lowest `held` still count. linkPayload checks only length and characters; whether the payload
 * decodes is for fromBase64url to say. The functions share no state.
 */
#include "records/link_text.h"

#include <cstdint>

namespace tavlik::records {

namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// The inverse of kAlphabet: the two must change together, or text written here no longer reads
// back. -1 covers '=' as well.
int sextet(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '-') return 62;
    if (c == '_') return 63;
    return -1;
}

bool unreserved(char c) { return sextet(c) >= 0 || c == '.' || c == '~' || c == '/'; }

}  // namespace

std::string base64url(std::string_view bytes) {
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    std::uint32_t bits = 0;
    int held = 0;
    for (const char c : bytes) {
        // The cast keeps a byte above 127 from sign-extending over the bits still held.
        bits = (bits << 8) | static_cast<std::uint8_t>(c);
        held += 8;
        while (held >= 6) {
            held -= 6;
            text += kAlphabet[(bits >> held) & 63];
        }
    }
    // One or two bytes over leave 2 or 4 bits, filled up with zeros on the right: "M" (0x4D) gives
    // 010011, 'T', then 01 becomes 010000, 'Q'.
    if (held > 0) text += kAlphabet[(bits << (6 - held)) & 63];
    return text;
}

std::optional<std::string> fromBase64url(std::string_view text) {
    // A lone last character brings six bits, too few for a byte.
    if (text.size() % 4 == 1) return std::nullopt;
    std::string bytes;
    bytes.reserve(text.size() / 4 * 3 + 2);
    std::uint32_t bits = 0;
    int held = 0;
    for (const char c : text) {
        const int value = sextet(c);
        if (value < 0) return std::nullopt;
        bits = (bits << 6) | static_cast<std::uint32_t>(value);
        held += 6;
        if (held >= 8) {
            held -= 8;
            bytes += static_cast<char>((bits >> held) & 0xFF);
        }
    }
    // The bits left over are padding, which an encoder writes as zeros.
    if ((bits & ((1U << held) - 1)) != 0) return std::nullopt;
    return bytes;
}

bool looksLikePayload(std::string_view text) {
    if (text.empty()) return false;
    for (const char c : text) {
        if (sextet(c) < 0) return false;
    }
    return true;
}

std::optional<std::string> linkPayload(std::string_view linkOrPayload, std::string& why) {
    std::string_view payload = linkOrPayload;
    // Without the mark the whole text is taken as the payload, so an ordinary web address fails
    // below at its ':'.
    if (const std::size_t mark = linkOrPayload.find(kLinkMark); mark != std::string_view::npos) {
        payload = linkOrPayload.substr(mark + kLinkMark.size());
    }
    if (payload.size() > kMostPayloadChars) {
        why = "the link is longer than any game's";
        return std::nullopt;
    }
    if (!looksLikePayload(payload)) {
        why = payload.empty() ? "the link holds no game" : "the link's game is not written in base64url";
        return std::nullopt;
    }
    return std::string(payload);
}

std::optional<std::string> pageAddress(std::string_view pageOrPath, std::string& why) {
    if (pageOrPath.find('#') != std::string_view::npos) {
        why = "a page's address for a link cannot hold a '#'";
        return std::nullopt;
    }
    if (!pageOrPath.starts_with("/")) return std::string(pageOrPath);
    std::string address = "file://";
    for (const char c : pageOrPath) {
        if (unreserved(c)) {
            address += c;
        } else {
            constexpr std::string_view kHex = "0123456789ABCDEF";
            // Unsigned, so that the shift gives an index from 0 to 15: a blank becomes %20.
            const auto byte = static_cast<std::uint8_t>(c);
            address += '%';
            address += kHex[byte >> 4];
            address += kHex[byte & 15];
        }
    }
    return address;
}

}  // namespace tavlik::records
