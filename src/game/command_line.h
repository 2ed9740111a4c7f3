#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace tavlik::game {

// The command line as the game reads it: cut at a carriage return or a NUL, leading blanks
// skipped, letters a..z made upper case.
std::string normaliseCommandLine(std::string_view raw);

// The frame delay: the number after the first "/D" times 1000, or 100000 without "/D".
// "Overflow" or "Type mismatch" stop the program.
std::int32_t readDelayCount(std::string_view commandLine);

// A decimal number from the start of `text`; the rest is ignored. "Overflow" for a value too
// large for a double; "Type mismatch" for a type mark that does not fit the number.
double readNumber(std::string_view text);

}  // namespace tavlik::game
