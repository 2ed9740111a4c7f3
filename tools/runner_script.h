#pragma once
// The headless runner's script: what it reads and how. Its lines are described for users in
// README.md; a test checks that the README names exactly the verbs listed here.
#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "console/key.h"
#include "support/time_of_day.h"

namespace tavlik::tools {

struct Script {
    std::vector<float> times;
    std::string args;
    std::string mazesFile;
    std::multimap<std::uint64_t, std::string> keys;
    std::map<std::uint64_t, std::set<std::string>> shows;
    std::multimap<std::uint64_t, std::pair<std::string, int>> sets;
    std::map<std::uint64_t, std::set<std::string>> levelShows;
    std::uint64_t endLevel = 0;
    bool autoplay = false;
    std::uint64_t end = 0;
};

// The most polls a run may take: about 4000 mazes of automatic play. A run that reaches it
// before its end (an `endlevel` whose level never comes, an `end` beyond it) stops with a
// message and status 2, so that no script runs for ever.
inline constexpr std::uint64_t kMostPolls = 1'000'000;

inline constexpr std::array<std::string_view, 11> kScriptVerbs{
    "time", "args", "mazes", "key", "keys", "show", "set", "autoplay", "showlevel", "endlevel", "end"};

[[noreturn]] inline void scriptError(int line, const std::string& what) {
    std::cerr << "tavlik_headless: script line " << line << ": " << what << "\n";
    std::exit(2);
}

// The next word as a poll or level number: decimal digits only. A minus sign is refused: read
// as an unsigned number, "-1" would be 2^64 - 1. Anything else that is not a number is left
// to the caller to refuse.
inline std::optional<std::uint64_t> readNumber(std::istringstream& words, int line) {
    std::string word;
    if (!(words >> word)) return std::nullopt;
    if (word.size() > 1 && word[0] == '-' && word.find_first_not_of("0123456789", 1) == std::string::npos) {
        scriptError(line, "a poll or level is 0 or more, not " + word);
    }
    std::uint64_t value = 0;
    const char* end = word.data() + word.size();
    const auto [stop, error] = std::from_chars(word.data(), end, value);
    if (error != std::errc{} || stop != end) return std::nullopt;
    return value;
}

// A byte written 0xNN (two hexadecimal digits).
inline std::optional<char> hexByte(const std::string& word) {
    if (word.size() != 4 || word.rfind("0x", 0) != 0) return std::nullopt;
    unsigned value = 0;
    const char* end = word.data() + word.size();
    const auto [stop, error] = std::from_chars(word.data() + 2, end, value, 16);
    if (error != std::errc{} || stop != end) return std::nullopt;
    return static_cast<char>(value);
}

inline std::string keyNamed(const std::string& name, int line) {
    using namespace console::keys;
    static const std::map<std::string, std::string> named{{"ESC", kEscape.text()},     {"SPACE", kSpace.text()},
                                                          {"ENTER", kEnter.text()},    {"TAB", kTab.text()},
                                                          {"UP", kArrowUp.text()},     {"DOWN", kArrowDown.text()},
                                                          {"LEFT", kArrowLeft.text()}, {"RIGHT", kArrowRight.text()}};
    if (auto it = named.find(name); it != named.end()) return it->second;
    if (name.size() == 1) return name;
    if (const auto byte = hexByte(name)) return std::string(1, *byte);
    scriptError(line, "unknown key " + name);
}

// One key: a name, or "0x00 0xNN" for any extended key (code 0 and a scan code).
inline std::string readKey(std::istringstream& words, int line) {
    std::string name;
    if (!(words >> name)) scriptError(line, "missing key");
    std::string key = keyNamed(name, line);
    if (std::string scan; words >> scan) {
        const auto code = hexByte(scan);
        if (name != "0x00" || !code) {
            scriptError(line, "an extended key is written 0x00 0xNN, not \"" + name + " " + scan + "\"");
        }
        key += *code;
    }
    if (std::string extra; words >> extra) scriptError(line, "one key only, not \"" + extra + "\" as well");
    return key;
}

// One two-digit field of a time, after its separator (none before the hours), below a limit.
inline std::optional<int> timeField(const char*& at, const char* end, char separator, int limit) {
    if (separator != '\0' && (at == end || *at++ != separator)) return std::nullopt;
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (end - at < 2 || !digit(at[0]) || !digit(at[1])) return std::nullopt;
    const int value = (at[0] - '0') * 10 + (at[1] - '0');
    at += 2;
    return value < limit ? std::optional<int>(value) : std::nullopt;
}

// HH:MM:SS.hh or HH:MM:SS, nothing else: "08:30:15.250" must not pass as 2.5 seconds later.
inline float parseTime(const std::string& text, int line) {
    const char* at = text.data();
    const char* const end = at + text.size();
    const auto h = timeField(at, end, '\0', 24);
    const auto m = timeField(at, end, ':', 60);
    const auto s = timeField(at, end, ':', 60);
    const auto hundredths = at == end ? std::optional<int>(0) : timeField(at, end, '.', 100);
    if (!h || !m || !s || !hundredths || at != end) scriptError(line, "bad time " + text);
    return support::timeOfDayFrom(*h, *m, *s, *hundredths);
}

// What to print: the words that follow, or everything.
inline std::set<std::string> readWhat(std::istringstream& words, int line) {
    static const std::set<std::string> everything{"screen", "state", "sound"};
    std::set<std::string> what;
    for (std::string word; words >> word;) {
        if (!everything.count(word)) scriptError(line, "cannot show \"" + word + "\" (screen, state or sound)");
        what.insert(word);
    }
    return what.empty() ? everything : what;
}

// The text after the verb and the one blank or tab that follows it, kept exactly.
inline std::string restAfterVerb(const std::string& text, const std::string& verb) {
    const std::size_t verbEnd = text.find(verb) + verb.size();
    return verbEnd < text.size() ? text.substr(verbEnd + 1) : std::string();
}

inline Script readScript(std::istream& in, const std::filesystem::path& directory) {
    Script script;
    std::uint64_t lastEvent = 0;
    std::string text;
    for (int line = 1; std::getline(in, text); ++line) {
        std::istringstream words(text);
        std::string verb;
        if (!(words >> verb) || verb[0] == '#') continue;
        if (std::find(kScriptVerbs.begin(), kScriptVerbs.end(), verb) == kScriptVerbs.end()) {
            scriptError(line, "cannot read \"" + text + "\"");
        }
        const bool numbered = verb == "key" || verb == "keys" || verb == "show" || verb == "set" || verb == "end" ||
                              verb == "showlevel" || verb == "endlevel";
        const std::optional<std::uint64_t> number = numbered ? readNumber(words, line) : std::nullopt;
        const std::uint64_t poll = number.value_or(0);
        if (verb == "time") {
            std::string when;
            words >> when;
            script.times.push_back(parseTime(when, line));
        } else if (verb == "autoplay") {
            script.autoplay = true;
        } else if (verb == "endlevel" && number) {
            script.endLevel = poll;
        } else if (verb == "showlevel" && number) {
            script.levelShows[poll] = readWhat(words, line);
        } else if (verb == "mazes") {
            std::string file;
            if (!(words >> file)) scriptError(line, "mazes takes a file name");
            script.mazesFile = (directory / file).string();
        } else if (verb == "args") {
            script.args = restAfterVerb(text, verb);
        } else if (numbered && number) {
            std::string rest;
            if (verb == "key") {
                script.keys.emplace(poll, readKey(words, line));
            } else if (verb == "keys" && (words >> rest)) {
                for (char c : rest) script.keys.emplace(poll, std::string(1, c));
            } else if (verb == "show") {
                script.shows[poll] = readWhat(words, line);
            } else if (verb == "set") {
                int value = 0;
                if (!(words >> rest >> value) || (rest != "score" && rest != "force") || value < INT16_MIN ||
                    value > INT16_MAX) {
                    scriptError(line, "set takes score or force and a value from -32768 to 32767");
                }
                script.sets.emplace(poll, std::make_pair(rest, value));
            } else if (verb == "end") {
                script.end = poll;
            } else {
                scriptError(line, "missing key");
            }
            lastEvent = std::max(lastEvent, poll);
        } else {
            scriptError(line, "cannot read \"" + text + "\"");
        }
    }
    // With `endlevel` and no `end`, kMostPolls is the end.
    if (script.end == 0) script.end = script.endLevel > 0 ? UINT64_MAX : lastEvent + 1000;
    if (script.times.empty()) script.times.push_back(support::timeOfDayFrom(12, 0, 0, 0));
    return script;
}

}  // namespace tavlik::tools
