// The hall of fame reader over any file: a table or a fault, never a crash; and a table it
// reads is one it writes back byte for byte (it takes only the form it writes).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "records/hall_of_fame_text.h"

#include "check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto reading = tavlik::records::readTableText(text);
    if (reading.fault.empty()) {
        tavlik::fuzz::check(tavlik::records::tableText(reading.table) == text, "a table read back differently");
    } else {
        tavlik::fuzz::check(reading.table.games.empty(), "a damaged table gave games");
    }
    return 0;
}
