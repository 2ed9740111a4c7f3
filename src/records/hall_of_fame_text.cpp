/*
 * Writes the hall of fame as lines of text and reads it back strictly. tableText puts a header
 * first, one line for each game, and an end line with their count. readTableText checks the text
 * as a whole, then line by line, and gives either the full table or a reason with an empty table,
 * never a part of it. Reading leans on writing: each parsed game is written again by gameLine and
 * must match its line exactly.
 */
#include "records/hall_of_fame_text.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <set>
#include <vector>

#include "records/record_files.h"

namespace tavlik::records {

namespace {

constexpr std::int64_t kMaxPoints = 1'000'000'000'000'000;
constexpr std::int64_t kMaxMazes = 1'000'000'000'000;

// readGameLine takes the fields in this same order, so a change to one needs the same change in
// the other. The daily field is written only for a game that has a date there.
std::string gameLine(const GameRecord& game) {
    return "game points=" + std::to_string(game.points) + " mazes=" + std::to_string(game.mazes) +
           " delay=" + std::to_string(game.delayCount) + " ended=" + dateTimeText(game.ended) +
           " arrows=" + (game.arrows ? "yes" : "no") + (game.daily ? " daily=" + support::dateText(*game.daily) : "") +
           " recording=" + (game.recording.empty() ? "-" : game.recording);
}

std::string endLine(std::size_t games) { return "end games=" + std::to_string(games); }

// The value of `key=VALUE` as the next field, or nullopt.
std::optional<std::string_view> field(std::string_view& line, std::string_view key) {
    // The last field has no blank after it, so npos is brought down to the length of the line.
    const std::size_t end = std::min(line.find(' '), line.size());
    const std::string_view word = line.substr(0, end);
    // The word is taken off even when its key turns out wrong. "points=120 mazes=3" with key
    // "points" gives "120" and leaves "mazes=3".
    line.remove_prefix(std::min(end + 1, line.size()));
    // The size test comes first, so that word[key.size()] is inside the word.
    if (word.size() <= key.size() || !word.starts_with(key) || word[key.size()] != '=') return std::nullopt;
    return word.substr(key.size() + 1);
}

template <typename Integer>
std::optional<Integer> integer(std::optional<std::string_view> text, Integer low, Integer high) {
    // Passes on a missing field as nullopt, so the callers can nest field() in the call and test
    // once at the end.
    if (!text) return std::nullopt;
    Integer value{};
    const char* end = text->data() + text->size();
    const auto [stop, error] = std::from_chars(text->data(), end, value);
    // stop != end refuses text after the number, such as "12x", and the error test refuses an
    // empty value or one too large for the type.
    if (error != std::errc{} || stop != end || value < low || value > high) return std::nullopt;
    return value;
}

std::optional<GameRecord> readGameLine(std::string_view line) {
    if (!line.starts_with("game ")) return std::nullopt;
    line.remove_prefix(5);
    // Each field() call shortens line, so these reads must stay in the order of the fields.
    const auto points = integer<std::int64_t>(field(line, "points"), 0, kMaxPoints);
    const auto mazes = integer<std::int64_t>(field(line, "mazes"), 0, kMaxMazes);
    const auto delay = integer<std::int32_t>(field(line, "delay"), INT32_MIN, INT32_MAX);
    const auto endedText = field(line, "ended");
    const auto ended = endedText ? readDateTime(*endedText) : std::nullopt;
    const auto arrows = field(line, "arrows");
    // Only a daily game's line has the field.
    const auto dailyText = line.starts_with("daily=") ? field(line, "daily") : std::nullopt;
    const auto daily = dailyText ? support::readDate(*dailyText) : std::nullopt;
    const auto recording = field(line, "recording");
    // A daily field with a bad date is refused, while a missing one only means the game was not a
    // daily one. Anything left in line is an extra field and fails too.
    if (!points || !mazes || !delay || !ended || !arrows || (*arrows != "yes" && *arrows != "no") ||
        (dailyText && !daily) || !recording || (*recording != "-" && !isRecordingName(*recording)) || !line.empty()) {
        return std::nullopt;
    }
    return GameRecord{*points, *mazes,           *delay,
                      *ended,  *arrows == "yes", *recording == "-" ? std::string() : std::string(*recording),
                      daily};
}

// Tabs, carriage returns and bytes above 0x7e all fail, whether char is signed or not.
bool isTableByte(char c) { return c == '\n' || (c >= 0x20 && c <= 0x7e); }

// The lines of a text that ends with a line feed.
std::vector<std::string_view> linesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    for (std::size_t start = 0; start < text.size();) {
        // The closing line feed means that one is found each time; without it npos + 1 would set
        // start back to 0 and the loop would not end.
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

}  // namespace

std::string tableText(const HallOfFame& table) {
    std::string text = std::string(kTableHeader) + "\n";
    for (const auto& game : table.games) text += gameLine(game) + "\n";
    return text + endLine(table.games.size()) + "\n";
}

TableReading readTableText(std::string_view text) {
    const auto fault = [](std::string why) { return TableReading{{}, std::move(why)}; };
    if (text.empty()) return fault("it is empty");
    if (text.size() > kMaxTableBytes) return fault("it is too large");
    if (!std::all_of(text.begin(), text.end(), isTableByte)) return fault("it is not text");
    // Catches a text that stops in the middle of a line; one that stops between lines is caught
    // after the loop, when no end line has come.
    if (text.back() != '\n') return fault("it is cut off");
    // The text is not empty here and ends with a line feed, so there is at least one line and
    // front() is valid.
    const auto lines = linesOf(text);
    if (lines.front() != kTableHeader) return fault("its first line is not \"" + std::string(kTableHeader) + "\"");

    TableReading reading;
    // The views point into text, not into the games, so they stay valid when a game is moved into
    // the table.
    std::set<std::string_view> recordings;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        const std::string where = "line " + std::to_string(i + 1);
        if (line.size() > kMaxLineBytes) return fault(where + " is too long");
        if (line.starts_with("end ")) {
            if (i + 1 != lines.size()) return fault(where + ": lines after the end");
            // Comparing with a freshly written end line checks the count and its form together:
            // after 3 games only "end games=3" passes.
            if (line != endLine(reading.table.games.size())) return fault(where + ": the count of games is wrong");
            return reading;
        }
        auto game = readGameLine(line);
        // Only the form the table writes is read: "points=007" or a doubled blank is damage.
        if (!game || gameLine(*game) != line) return fault(where + " is not a game");
        // The recording is the last field of the line. Games without one are left out, so many of
        // them may show "-".
        if (!game->recording.empty() && !recordings.insert(line.substr(line.rfind('=') + 1)).second) {
            return fault(where + " names a recording twice");
        }
        reading.table.games.push_back(std::move(*game));
    }
    return fault("it is cut off");
}

}  // namespace tavlik::records
