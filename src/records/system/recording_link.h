#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tavlik::records {

// Raw deflate (no zlib or gzip wrapper), as the browser's CompressionStream("deflate-raw")
// writes and reads it.
std::string deflateRaw(std::string_view bytes);
// The inflated bytes, or nullopt with the reason in `why`: a stream that is damaged, cut off,
// followed by more bytes, or that would inflate past `most` bytes (found while inflating: the
// rest is never inflated).
std::optional<std::string> inflateRaw(std::string_view deflated, std::size_t most, std::string& why);

// PAGE#r=PAYLOAD for a recording (see link_text.h).
std::string recordingLink(std::string_view page, std::string_view recording);
// The recording a link (or a bare payload) holds, or nullopt with the reason in `why`. The
// text is not yet read as a recording: that is the strict reader's job.
std::optional<std::string> recordingFromLink(std::string_view link, std::string& why);

}  // namespace tavlik::records
