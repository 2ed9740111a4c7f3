// The "/D" switch over any command line: a number is read, or the game's own fatal error
// ("Overflow", "Type mismatch") is thrown; nothing else may happen.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/command_line.h"
#include "support/fatal_error.h"

#include "check.h"

namespace {

using tavlik::fuzz::check;

template <typename Read>
void expectNumberOrFatal(Read read) {
    try {
        read();
    } catch (const tavlik::support::FatalError& error) {
        const auto kind = error.kind();
        check(kind == tavlik::support::FatalKind::Overflow || kind == tavlik::support::FatalKind::TypeMismatch,
              "a fatal error other than Overflow or Type mismatch");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view raw(reinterpret_cast<const char*>(data), size);
    expectNumberOrFatal([&] { check(std::isfinite(tavlik::game::readNumber(raw)), "a number that is not finite"); });
    expectNumberOrFatal([&] { tavlik::game::readDelayCount(raw); });
    // As the game reads it: the arguments joined, the line cut and upper-cased.
    const std::string line = tavlik::game::normaliseCommandLine(tavlik::game::joinArguments({std::string(raw)}));
    expectNumberOrFatal([&] { tavlik::game::readDelayCount(line); });
    return 0;
}
