// A game's link over any text: the recording it holds or the reason there is none, never a
// crash, never more than the cap inflated; and any text packed as a link comes back whole.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "records/link_text.h"
#include "records/system/recording_link.h"

#include "check.h"

using tavlik::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string why;
    const auto recording = tavlik::records::recordingFromLink(text, why);
    check(recording.has_value() == why.empty(), "neither a recording nor a reason, or both");
    check(!recording || recording->size() <= tavlik::records::kMostLinkRecordingBytes, "inflated past the cap");
    check(why.find('\n') == std::string::npos, "a reason of more than one line");

    std::string back;
    const auto again = tavlik::records::recordingFromLink(tavlik::records::recordingLink("tavlik.html", text), back);
    check(again && *again == text, "a text packed as a link does not come back whole");
    return 0;
}
