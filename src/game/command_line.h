#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tavlik::game {

// The program's arguments joined with single blanks into one command line text. "-h" and
// "--help", which a Unix user expects to work, become the "/?" of the help screen.
std::string joinArguments(const std::vector<std::string>& arguments);

// The command line as the game reads it: cut at a carriage return or a NUL, leading blanks
// skipped, letters a..z made upper case.
std::string normaliseCommandLine(std::string_view raw);

// Whether the normalised command line holds the --arrows (the --daily) switch as one of its
// words.
bool hasArrowsSwitch(std::string_view commandLine);
bool hasDailySwitch(std::string_view commandLine);

// The frame delay: the number after the first "/D" times 1000, or 100000 without "/D".
// "Overflow" or "Type mismatch" stop the program.
std::int32_t readDelayCount(std::string_view commandLine);

// A decimal number from the start of `text`; the rest is ignored. "Overflow" for a value too
// large for a double; "Type mismatch" for a type mark that does not fit the number.
double readNumber(std::string_view text);

}  // namespace tavlik::game
