#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace tavlik::support {

// `text` fit to be shown on a terminal, whoever wrote it (a file, a link, the terminal): every
// control character (C0, DEL, and C1 also in its UTF-8 form), every byte that is not part of
// valid UTF-8, and the backslash are written \xNN; printable text, UTF-8 included, stays. Every
// message that shows such a text shows it through here.
std::string escapedText(std::string_view text);

// A short quote of such a text: at most `most` bytes of it, escaped, with "..." after a cut.
inline constexpr std::size_t kExcerptBytes = 40;
std::string escapedExcerpt(std::string_view text, std::size_t most = kExcerptBytes);

}  // namespace tavlik::support
