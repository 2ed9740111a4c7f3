#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tavlik::records {

// A game travels as a link: PAGE#r=PAYLOAD, where PAYLOAD is the recording compressed with raw
// deflate and written in base64url (RFC 4648 §5, no padding). The page and the terminal make
// and read the same links.
inline constexpr std::string_view kLinkMark = "#r=";
// The most a link's recording may inflate to, as for a recording file; and the most payload
// text read at all (deflate never makes a text more than a little larger).
inline constexpr std::size_t kMostLinkRecordingBytes = std::size_t{1} << 20;
inline constexpr std::size_t kMostPayloadChars = (kMostLinkRecordingBytes / 3 + 1) * 4 + 1024;

// Fewer characters than any recording's payload has: a shorter word is a name, not a payload.
inline constexpr std::size_t kShortestPayload = 64;

std::string base64url(std::string_view bytes);
// nullopt for any character outside the alphabet, padding included, or a length no encoding has.
std::optional<std::string> fromBase64url(std::string_view text);

// True when `text` is made of base64url characters only (a bare payload, or a name that might
// be one).
bool looksLikePayload(std::string_view text);

// The payload of a link (the text after its first "#r=") or of a bare payload; nullopt, with the
// reason in `why`, for anything else.
std::optional<std::string> linkPayload(std::string_view linkOrPayload, std::string& why);

// A page's address for a link: a file's path becomes a file: URL, its bytes outside the
// unreserved set and '/' percent-encoded; any other address is kept as it is. nullopt, with
// the reason in `why`, for one that already holds a '#'.
std::optional<std::string> pageAddress(std::string_view pageOrPath, std::string& why);

}  // namespace tavlik::records
