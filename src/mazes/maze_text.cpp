/*
 * Turns maze text into records in one pass, throwing at the first line that does not fit.
 * parseMazeText cuts off and counts each line, and the number of rows read since the last header
 * decides whether parseHeader or parseRow gets it. Both check the whole line before they return
 * its part, and report through fail, which never returns.
 */
#include "mazes/maze_text.h"

#include <charconv>
#include <string>

namespace tavlik::mazes {
namespace {

constexpr std::string_view kHeaderStart = "maze ";
constexpr char kRowDelimiter = '|';
constexpr std::size_t kLongestName = 13;

[[noreturn]] void fail(std::size_t lineNumber, const std::string& problem) {
    throw MazeTextError("maze text, line " + std::to_string(lineNumber) + ": " + problem);
}

bool isSkipped(std::string_view line) { return line.empty() || line.front() == '#'; }

// "maze 7: Lazarus" gives the name; the number must be the expected one.
std::string parseHeader(std::string_view line, std::size_t lineNumber, int expectedNumber) {
    if (!line.starts_with(kHeaderStart)) fail(lineNumber, "expected \"maze <number>: <name>\"");
    const std::string_view rest = line.substr(kHeaderStart.size());
    // The first ": " ends the number, so a name may hold ": " itself. For "maze 7: Lazarus" rest
    // is "7: Lazarus", colon is 1 and the name starts at index 3.
    const std::size_t colon = rest.find(": ");
    if (colon == std::string_view::npos) fail(lineNumber, "expected \": \" after the maze number");
    int number = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + colon, number);
    // The digits must reach right up to the colon: in "7x: Lazarus" the parse stops at the x, one
    // short of it, and the header is refused.
    if (error != std::errc{} || end != rest.data() + colon || number != expectedNumber) {
        fail(lineNumber, "expected maze number " + std::to_string(expectedNumber));
    }
    const std::string_view name = rest.substr(colon + 2);
    if (name.empty() || name.size() > kLongestName) {
        fail(lineNumber, "a maze name has 1 to 13 characters");
    }
    for (const char c : name) {
        if (c < ' ' || c > '~') fail(lineNumber, "a maze name holds printable characters only");
    }
    return std::string(name);
}

std::string parseRow(std::string_view line, std::size_t lineNumber) {
    if (line.size() != kMazeSize + 2 || line.front() != kRowDelimiter || line.back() != kRowDelimiter) {
        fail(lineNumber, "expected a row of 13 characters between \"|\" delimiters");
    }
    const std::string_view cells = line.substr(1, kMazeSize);
    if (cells.find_first_not_of("* ") != std::string_view::npos) {
        fail(lineNumber, "a row holds only \"*\" and blanks");
    }
    return std::string(cells);
}

}  // namespace

std::vector<MazeRecord> parseMazeText(std::string_view text) {
    std::vector<MazeRecord> mazes;
    // A full count also stands for a finished maze, so the first header and the later ones pass
    // the same test.
    std::size_t rowsRead = kMazeSize;  // no maze open yet
    std::size_t lineNumber = 0;
    while (!text.empty()) {
        const std::size_t newline = text.find('\n');
        const std::string_view line = text.substr(0, newline);
        // Without the npos case, newline + 1 would wrap to 0 and a last line with no line feed
        // would be read for ever.
        text = newline == std::string_view::npos ? std::string_view{} : text.substr(newline + 1);
        // Counted before the skip, so that errors give the line's place in the whole text.
        ++lineNumber;
        if (isSkipped(line)) continue;
        if (rowsRead == kMazeSize) {
            // With two mazes stored, the next header must say 3.
            const int number = static_cast<int>(mazes.size()) + 1;
            mazes.push_back(MazeRecord{{}, parseHeader(line, lineNumber, number)});
            rowsRead = 0;
        } else {
            mazes.back().rows[rowsRead++] = parseRow(line, lineNumber);
        }
    }
    if (rowsRead != kMazeSize) fail(lineNumber, "the last maze has fewer than 13 rows");
    // With no maze the game would look for its first one for ever.
    if (mazes.empty()) throw MazeTextError("maze text: no maze in it (\"maze 1: <name>\" and 13 rows)");
    return mazes;
}

}  // namespace tavlik::mazes
