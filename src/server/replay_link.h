#pragma once
// The page's replay link carries a recording in its fragment: raw deflate, then base64url
// (`tavlik.html#r=PAYLOAD`). A client may send its game in that form too.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tavlik::server {

std::string base64url(std::string_view bytes);
std::string replayPayload(std::string_view recording);

struct Inflated {
    std::optional<std::string> recording;
    std::string fault;
};
// Reads a payload back, stopping as soon as it would give more than `most` bytes.
Inflated recordingOfPayload(std::string_view payload, std::size_t most);

}  // namespace tavlik::server
