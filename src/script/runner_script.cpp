/*
 * Reads a script line by line into one Script. readScript splits off the verb, finds its reader in
 * a table and hands it a Line, from which the reader takes the remaining words in order. The
 * Script and the highest event poll are shared by reference across the lines, so a reader can
 * check its line against earlier ones, as the daily and time lines do. After the last line a
 * missing end and missing times are filled in. A bad line throws through Line::refuse, so a partly
 * read Script is never returned.
 */
#include "script/runner_script.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <optional>
#include <sstream>
#include <string_view>

#include "console/key.h"
#include "game/command_line.h"
#include "support/daily_time.h"
#include "support/escaped_text.h"
#include "support/time_of_day.h"

namespace tavlik::script {

namespace {

// One script line being read: its words after the verb, its number for messages, and the
// script it adds to.
struct Line {
    // Already past the verb when a reader gets it; each read moves it on, so the order of reads is
    // the order of words.
    std::istringstream words;
    std::string text;
    std::string verb;
    int number;
    const std::filesystem::path& directory;
    Script& script;
    // Belongs to readScript and outlives the line: the highest event poll read so far.
    std::uint64_t& lastEvent;

    [[noreturn]] void refuse(const std::string& why) const { throw ScriptError(number, why); }
};

// What a refusal quotes of the script: a short excerpt, escaped (a script may be any file).
std::string excerpt(std::string_view text) { return support::escapedExcerpt(text); }
std::string quotedExcerpt(std::string_view text) { return "\"" + excerpt(text) + "\""; }

// The next word as a poll or level number: decimal digits only. A minus sign is refused: read
// as an unsigned number, "-1" would be 2^64 - 1.
std::uint64_t readNumber(Line& line) {
    std::string word;
    if (!(line.words >> word)) line.refuse("cannot read " + quotedExcerpt(line.text));
    // Only a minus followed by nothing but digits gets this message. Something like "-x" gets the
    // general one below, since from_chars takes no sign for an unsigned type.
    if (word.size() > 1 && word[0] == '-' && word.find_first_not_of("0123456789", 1) == std::string::npos) {
        line.refuse("a poll or level is 0 or more, not " + excerpt(word));
    }
    std::uint64_t value = 0;
    const char* end = word.data() + word.size();
    const auto [stop, error] = std::from_chars(word.data(), end, value);
    // Refuses trailing characters, as in "12x", and also a number above 2^64 - 1.
    if (error != std::errc{} || stop != end) line.refuse("cannot read " + quotedExcerpt(line.text));
    return value;
}

// A poll that an event happens at; the default end counts from the last one.
std::uint64_t readEventPoll(Line& line) {
    const std::uint64_t poll = readNumber(line);
    // Lines may name polls in any order, so the highest is kept: events at 500 and then 200 leave
    // 500, and a default end of 1500.
    line.lastEvent = std::max(line.lastEvent, poll);
    return poll;
}

// A byte written 0xNN (two hexadecimal digits).
std::optional<char> hexByte(const std::string& word) {
    // from_chars does not accept a 0x prefix, so it is checked here and skipped below: "0x4B"
    // gives the byte 75.
    if (word.size() != 4 || word.rfind("0x", 0) != 0) return std::nullopt;
    unsigned value = 0;
    const char* end = word.data() + word.size();
    const auto [stop, error] = std::from_chars(word.data() + 2, end, value, 16);
    if (error != std::errc{} || stop != end) return std::nullopt;
    return static_cast<char>(value);
}

std::string keyNamed(const std::string& name, const Line& line) {
    using namespace console::keys;
    static const std::map<std::string, std::string> named{{"ESC", kEscape.text()},     {"SPACE", kSpace.text()},
                                                          {"ENTER", kEnter.text()},    {"TAB", kTab.text()},
                                                          {"UP", kArrowUp.text()},     {"DOWN", kArrowDown.text()},
                                                          {"LEFT", kArrowLeft.text()}, {"RIGHT", kArrowRight.text()}};
    if (auto it = named.find(name); it != named.end()) return it->second;
    // A single character stands for itself, so "0" is the digit, while "0x00" goes on to hexByte
    // and gives a zero byte.
    if (name.size() == 1) return name;
    if (const auto byte = hexByte(name)) return std::string(1, *byte);
    line.refuse("unknown key " + excerpt(name));
}

// One key: a name, or "0x00 0xNN" for any extended key (code 0 and a scan code).
std::string readKey(Line& line) {
    std::string name;
    if (!(line.words >> name)) line.refuse("missing key");
    std::string key = keyNamed(name, line);
    // The second word is optional. With it, "0x00 0x48" becomes a string of two bytes, 0 and 72;
    // the string carries its length, so the leading zero does not end it.
    if (std::string scan; line.words >> scan) {
        const auto code = hexByte(scan);
        if (name != "0x00" || !code) {
            line.refuse("an extended key is written 0x00 0xNN, not " + quotedExcerpt(name + " " + scan));
        }
        key += *code;
    }
    if (std::string extra; line.words >> extra) line.refuse("one key only, not " + quotedExcerpt(extra) + " as well");
    return key;
}

float readTime(Line& line) {
    std::string text;
    line.words >> text;
    const auto time = support::readTimeOfDay(text);
    if (!time) line.refuse("bad time " + excerpt(text));
    // This check needs the date to be known already, which is why readDaily refuses a first date
    // that comes after times.
    if (const auto& date = line.script.daily) {
        if (*time != support::dailyTimeOfDay(*date)) {
            line.refuse("the time " + text + " is not the daily time of " + support::dateText(*date));
        }
    }
    return *time;
}

// A daily's date stands after the command line that asked for it and before the times it
// tells of: a time before it would be no daily's.
void readDaily(Line& line) {
    std::string text;
    line.words >> text;
    const auto date = support::readDate(text);
    if (!date) line.refuse("a daily line takes a date written YYYY-MM-DD, not " + quotedExcerpt(text));
    // Looks at the args line as read so far, so that line has to stand above this one.
    if (!game::hasDailySwitch(game::normaliseCommandLine(line.script.args))) {
        line.refuse("a daily line follows an args line that holds --daily");
    }
    // Only the first date is held to this. A later daily line may follow times, which were checked
    // against the date before it.
    if (!line.script.daily && !line.script.times.empty()) line.refuse("a daily line comes before the time lines");
    if (std::string extra; line.words >> extra) {
        line.refuse("a daily line takes one date, not " + quotedExcerpt(extra) + " as well");
    }
    line.script.daily = date;
}

// What to print: the words that follow, or everything.
std::set<std::string> readWhat(Line& line) {
    static const std::set<std::string> everything{"screen", "state", "sound"};
    std::set<std::string> what;
    for (std::string word; line.words >> word;) {
        if (!everything.count(word)) line.refuse("cannot show " + quotedExcerpt(word) + " (screen, state or sound)");
        what.insert(word);
    }
    return what.empty() ? everything : what;
}

// The text after the verb and the one blank or tab that follows it, kept exactly.
std::string restAfterVerb(const Line& line) {
    // Only blank space can stand before the verb, so the first match is the verb itself. With two
    // blanks after "args" the second is kept, and "args" alone gives an empty text.
    const std::size_t verbEnd = line.text.find(line.verb) + line.verb.size();
    return verbEnd < line.text.size() ? line.text.substr(verbEnd + 1) : std::string();
}

void readSet(Line& line) {
    const std::uint64_t poll = readEventPoll(line);
    std::string field;
    int value = 0;
    // A value too large for an int fails the extraction, so it meets the same refusal as one
    // outside 16 bits.
    if (!(line.words >> field >> value) || (field != "score" && field != "force") || value < INT16_MIN ||
        value > INT16_MAX) {
        line.refuse("set takes score or force and a value from -32768 to 32767");
    }
    line.script.sets.emplace(poll, std::make_pair(field, value));
}

void readKeys(Line& line) {
    const std::uint64_t poll = readEventPoll(line);
    std::string typed;
    if (!(line.words >> typed)) line.refuse("missing key");
    // "keys 10 abc" makes three entries at poll 10. A multimap keeps entries with equal keys in
    // the order they were added, so they stay as typed.
    for (char c : typed) line.script.keys.emplace(poll, std::string(1, c));
}

void readMazes(Line& line) {
    std::string file;
    if (!(line.words >> file)) line.refuse("mazes takes a file name");
    // A relative name is taken from `directory`; an absolute one replaces it, as the path operator
    // does.
    line.script.mazesFile = (line.directory / file).string();
}

using VerbReader = void (*)(Line&);

// The one list of verbs: readScript finds its readers here and scriptVerbs takes the names from
// it, so neither needs a change for a new verb. The keys are views of string literals, which last
// as long as the program.
const std::map<std::string_view, VerbReader>& verbReaders() {
    static const std::map<std::string_view, VerbReader> readers{
        {"time", [](Line& line) { line.script.times.push_back(readTime(line)); }},
        {"args", [](Line& line) { line.script.args = restAfterVerb(line); }},
        {"mazes", readMazes},
        {"key",
         [](Line& line) {
             // The poll is read in a statement of its own. Both reads take words from the same
             // stream, and C++ does not fix the order in which a call's arguments are evaluated.
             const std::uint64_t poll = readEventPoll(line);
             line.script.keys.emplace(poll, readKey(line));
         }},
        {"keys", readKeys},
        {"show",
         [](Line& line) {
             const std::uint64_t poll = readEventPoll(line);
             // Assigned, not added: a second show at the same poll replaces the first, while keys
             // at one poll add up.
             line.script.shows[poll] = readWhat(line);
         }},
        {"set", readSet},
        {"autoplay", [](Line& line) { line.script.autoplay = true; }},
        {"daily", readDaily},
        {"testclock", [](Line& line) { line.script.testClock = true; }},
        {"showlevel",
         [](Line& line) {
             // A level is not a poll, so it is read without moving the last event.
             const std::uint64_t level = readNumber(line);
             line.script.levelShows[level] = readWhat(line);
         }},
        {"endlevel", [](Line& line) { line.script.endLevel = readNumber(line); }},
        {"end", [](Line& line) { line.script.end = readEventPoll(line); }},
        {"random",
         [](Line& line) {
             const std::uint64_t bits = readNumber(line);
             if (bits > 255) line.refuse("random takes the low bits of the random source, 0 to 255");
             line.script.randomLowBits = static_cast<std::uint8_t>(bits);
         }},
    };
    return readers;
}

}  // namespace

std::set<std::string> scriptVerbs() {
    std::set<std::string> verbs;
    for (const auto& [verb, reader] : verbReaders()) verbs.emplace(verb);
    return verbs;
}

Script readScript(std::istream& in, const std::filesystem::path& directory) {
    Script script;
    // Stays 0 when no line names an event poll; without an end or endlevel line the run then ends
    // at poll 1000.
    std::uint64_t lastEvent = 0;
    std::string text;
    // Blank lines and comments are counted too, so a message gives the line's number in the file.
    for (int number = 1; std::getline(in, text); ++number) {
        Line line{std::istringstream(text), text, {}, number, directory, script, lastEvent};
        if (!(line.words >> line.verb) || line.verb[0] == '#') continue;
        const auto reader = verbReaders().find(line.verb);
        // refuse never returns, so the reader used below was found.
        if (reader == verbReaders().end()) line.refuse("cannot read " + quotedExcerpt(text));
        reader->second(line);
    }
    // With `endlevel` and no `end`, kMostPolls is the end.
    if (script.end == 0) script.end = script.endLevel > 0 ? UINT64_MAX : lastEvent + 1000;
    // The list must not stay empty: ScriptedTimeOfDay caps its index at the size minus one, which
    // would wrap round at size 0. A daily gets its date's time, any other script noon.
    if (script.times.empty()) {
        script.times.push_back(script.daily ? support::dailyTimeOfDay(*script.daily)
                                            : support::timeOfDayFrom(12, 0, 0, 0));
    }
    return script;
}

}  // namespace tavlik::script
