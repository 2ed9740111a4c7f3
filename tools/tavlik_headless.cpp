// tavlik_headless: runs the whole game on simulated time from a script and prints what it
// shows, its state and its sounds at chosen polls. Same script, same output, on any machine.
//
//   tavlik_headless SCRIPT        (SCRIPT "-" reads standard input)
//
// Script lines (blank lines and lines starting with # are ignored):
//   time HH:MM:SS.hh     the time of day of each start-up in turn; the last one repeats
//   args TEXT            the command line after the program's name (rest of the line)
//   mazes FILE           play the mazes of FILE (the format of src/mazes/catalogue.txt; a
//                        path relative to the script) instead of the built-in ones
//   key POLL KEY         KEY becomes waiting at keyboard poll POLL; KEY is one character or
//                        ESC SPACE ENTER TAB UP DOWN LEFT RIGHT, or 0xNN for any code
//   keys POLL TEXT       every character of TEXT becomes waiting at poll POLL
//   show POLL [WHAT..]   print just before poll POLL; WHAT is screen, state, sound (default all)
//   set POLL FIELD VALUE sets score or force just before poll POLL, to reach far-off
//                        states (a rollover) without playing thousands of frames
//   autoplay             from the first poll on, an automatic player steers toward the
//                        nearest dot while the game is in play (tools/autopilot.h)
//   showlevel N [WHAT..] print at the first poll of level N (levels count as the catalogue
//                        moves on to a new maze)
//   endlevel N           stop at the first poll of level N, after its shows
//   end POLL             stop before poll POLL if the game is still running
//                        (default: 1000 polls after the last key, show or set)
#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "autopilot.h"
#include "console/cp437.h"
#include "console/scripted_console.h"
#include "game/game.h"
#include "mazes/maze_catalogue.h"
#include "mazes/maze_text.h"
#include "sound/simulated_sound.h"
#include "support/random_source.h"
#include "support/simulated_clock.h"
#include "support/time_of_day.h"

namespace {

using namespace tavlik;

struct ScriptEnded {};
struct LevelReached {
    std::string heading;
};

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

[[noreturn]] void scriptError(int line, const std::string& what) {
    std::cerr << "tavlik_headless: script line " << line << ": " << what << "\n";
    std::exit(2);
}

std::string keyNamed(const std::string& name, int line) {
    static const std::map<std::string, std::string> named{
        {"ESC", "\x1b"}, {"SPACE", " "}, {"ENTER", "\r"}, {"TAB", "\t"},
        {"UP", std::string("\0H", 2)}, {"DOWN", std::string("\0P", 2)},
        {"LEFT", std::string("\0K", 2)}, {"RIGHT", std::string("\0M", 2)}};
    if (auto it = named.find(name); it != named.end()) return it->second;
    if (name.size() == 1) return name;
    if (name.size() == 4 && name.rfind("0x", 0) == 0) return std::string(1, static_cast<char>(std::stoi(name, nullptr, 16)));
    scriptError(line, "unknown key " + name);
}

float parseTime(const std::string& text, int line) {
    int h = 0, m = 0, s = 0, hundredths = 0;
    if (std::sscanf(text.c_str(), "%d:%d:%d.%d", &h, &m, &s, &hundredths) < 3) scriptError(line, "bad time " + text);
    return support::timeOfDayFrom(h, m, s, hundredths);
}

Script readScript(std::istream& in, const std::filesystem::path& directory) {
    Script script;
    std::uint64_t lastEvent = 0;
    std::string text;
    for (int line = 1; std::getline(in, text); ++line) {
        std::istringstream words(text);
        std::string verb;
        if (!(words >> verb) || verb[0] == '#') continue;
        std::uint64_t poll = 0;
        if (verb == "time") {
            std::string when;
            words >> when;
            script.times.push_back(parseTime(when, line));
        } else if (verb == "autoplay") {
            script.autoplay = true;
        } else if (verb == "endlevel" && (words >> poll)) {
            script.endLevel = poll;
        } else if (verb == "showlevel" && (words >> poll)) {
            auto& what = script.levelShows[poll];
            for (std::string rest; words >> rest;) what.insert(rest);
            if (what.empty()) what = {"screen", "state", "sound"};
        } else if (verb == "mazes") {
            std::string file;
            words >> file;
            script.mazesFile = (directory / file).string();
        } else if (verb == "args") {
            std::getline(words >> std::ws, script.args);
        } else if ((verb == "key" || verb == "keys" || verb == "show" || verb == "set" || verb == "end") &&
                   (words >> poll)) {
            std::string rest;
            if (verb == "key" && (words >> rest)) {
                script.keys.emplace(poll, keyNamed(rest, line));
            } else if (verb == "keys" && (words >> rest)) {
                for (char c : rest) script.keys.emplace(poll, std::string(1, c));
            } else if (verb == "show") {
                auto& what = script.shows[poll];
                while (words >> rest) what.insert(rest);
                if (what.empty()) what = {"screen", "state", "sound"};
            } else if (verb == "set") {
                int value = 0;
                if (!(words >> rest >> value) || (rest != "score" && rest != "force")) {
                    scriptError(line, "set takes score or force and a value");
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
    if (script.end == 0) script.end = script.endLevel > 0 ? UINT64_MAX : lastEvent + 1000;
    if (script.times.empty()) script.times.push_back(support::timeOfDayFrom(12, 0, 0, 0));
    return script;
}

// Hands out the script's times one start-up after another and says which it used.
class ScriptedTimeOfDay final : public support::TimeOfDay {
public:
    explicit ScriptedTimeOfDay(std::vector<float> times) : times_(std::move(times)) {}
    float secondsSinceMidnight() override {
        const float t = times_[std::min(next_, times_.size() - 1)];
        ++next_;
        std::printf("start-up %zu time=%.2f\n", next_, static_cast<double>(t));
        return t;
    }

private:
    std::vector<float> times_;
    std::size_t next_ = 0;
};

std::string escaped(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c >= 32 && c < 127 && c != '"' && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        }
    }
    return out + "\"";
}

void printScreen(const console::Screen& screen) {
    std::printf("screen %dx%d cursor=%d,%d attribute=%02x\n", console::Screen::kRows, screen.width(),
                screen.cursorRow(), screen.cursorColumn(), screen.attribute());
    for (int row = 1; row <= console::Screen::kRows; ++row) {
        std::string text = "|";
        for (int column = 1; column <= screen.width(); ++column) console::appendGlyph(text, screen.cell(row, column).code);
        std::printf("%s|\n", text.c_str());
    }
    std::printf("attributes\n");
    for (int row = 1; row <= console::Screen::kRows; ++row) {
        for (int column = 1; column <= screen.width(); ++column) std::printf("%02x", screen.cell(row, column).attribute);
        std::printf("\n");
    }
}

void printState(const game::Game& game) {
    const auto& s = game.state;
    std::printf("state phase=%s\n", game::phaseName(game.phase));
    const std::pair<const char*, long> numbers[] = {
        {"textColour", s.textColour}, {"wallColour", s.wallColour}, {"playerColour", s.playerColour},
        {"introPlayed", s.introPlayed}, {"chaserColour", s.chaserColour}, {"dotColour", s.dotColour},
        {"promptColour", s.promptColour}, {"rolledOver", s.rolledOver}, {"delayCount", s.delayCount}};
    for (const auto& [name, value] : numbers) std::printf("%s=%ld\n", name, value);
    std::printf("numberFormat=%s\ncommandLine=%s\n", escaped(s.numberFormat).c_str(), escaped(s.commandLine).c_str());
    std::printf("score=%d\ndotsTotal=%d\ndotGlyph=%d\n", s.score, s.dotsTotal, s.dotGlyph);
    for (int row = 0; row < 16; ++row) {
        std::string text;
        for (const auto& cell : s.board.cells[row]) {
            if (cell.empty()) {
                text += '.';
            } else {
                console::appendGlyph(text, static_cast<std::uint8_t>(cell[0]));
            }
        }
        std::printf("board[%d]=%s\n", row, text.c_str());
    }
    std::printf("mazeName=%s\n", escaped(s.mazeName).c_str());
    for (int k = 1; k <= 4; ++k) {
        const auto& c = s.chasers[k];
        std::printf("chasers[%d].row=%d\nchasers[%d].col=%d\nchasers[%d].glyph=%s\nchasers[%d].heading=%d\n", k,
                    c.row, k, c.col, k, escaped(c.glyph).c_str(), k, c.heading);
    }
    std::printf("force=%d\nplayerRow=%d\nplayerCol=%d\nplayerGlyph=%s\n", s.force, s.playerRow, s.playerCol,
                escaped(s.playerGlyph).c_str());
    std::printf("keyRead=%s\nkeyHeld=%s\ndotsEaten=%d\nplayAnswer=%s\n", escaped(s.keyRead).c_str(),
                escaped(s.keyHeld).c_str(), s.dotsEaten, escaped(s.playAnswer).c_str());
}

class SoundLog {
public:
    explicit SoundLog(const sound::SimulatedSound& sound) : sound_(sound) {}
    // The entries queued since the last print.
    void print() {
        const auto& log = sound_.log();
        std::printf("sound %zu new, %zu in all\n", log.size() - printed_, log.size());
        for (; printed_ < log.size(); ++printed_) {
            const auto& e = log[printed_];
            std::printf("%s %u %u\n", e.kind == sound::EntryKind::Gap ? "gap" : "sounding", e.ticks, e.frequency);
        }
    }

private:
    const sound::SimulatedSound& sound_;
    std::size_t printed_ = 0;
};

std::string readFile(const std::string& path) {
    std::ifstream file(path);
    if (!file) {
        std::cerr << "tavlik_headless: cannot open " << path << "\n";
        std::exit(2);
    }
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

int run(const Script& script) {
    console::ScriptedConsole console;
    support::SimulatedTime time;
    support::SimulatedClock clock(time);
    sound::SimulatedSound sound(time);
    ScriptedTimeOfDay timeOfDay(script.times);
    mazes::MazeCatalogue catalogue = script.mazesFile.empty() ? mazes::MazeCatalogue()
                                                              : mazes::MazeCatalogue(mazes::textSequence(
                                                                    mazes::parseMazeText(readFile(script.mazesFile))));
    support::RandomSource random;
    game::Services services{console, sound, clock, timeOfDay, catalogue, random, script.args};
    game::Game game(services);
    SoundLog soundLog(sound);

    for (const auto& [poll, key] : script.keys) console.typeAt(poll, key);
    std::size_t cursorSeen = catalogue.cursor();
    std::uint64_t level = 0;
    tools::Autopilot autopilot;
    const auto show = [&](const char* heading, const std::set<std::string>& what) {
        std::printf("@ %s time_ns=%lld\n", heading, static_cast<long long>(time.nowNanos()));
        if (what.count("screen")) printScreen(console.screen());
        if (what.count("state")) printState(game);
        if (what.count("sound")) soundLog.print();
    };
    console.setPollObserver([&](std::uint64_t poll) {
        if (poll >= script.end) throw ScriptEnded{};
        for (auto [it, last] = script.sets.equal_range(poll); it != last; ++it) {
            auto& field = it->second.first == "score" ? game.state.score : game.state.force;
            field = static_cast<std::int16_t>(it->second.second);
        }
        if (auto it = script.shows.find(poll); it != script.shows.end()) {
            show(("poll " + std::to_string(poll)).c_str(), it->second);
        }
        if (catalogue.cursor() != cursorSeen) {
            cursorSeen = catalogue.cursor();
            ++level;
            const std::string heading = "level " + std::to_string(level) + " poll " + std::to_string(poll);
            if (auto it = script.levelShows.find(level); it != script.levelShows.end()) show(heading.c_str(), it->second);
            if (level == script.endLevel) throw LevelReached{heading};
        }
        if (script.autoplay && game.phase == game::Phase::Playing) {
            if (const auto key = autopilot.key(game.state, poll)) console.type(std::string(1, *key));
        }
    });

    const std::set<std::string> all{"screen", "state", "sound"};
    try {
        const int status = game::runGame(game);
        show(("exit status=" + std::to_string(status)).c_str(), all);
    } catch (const ScriptEnded&) {
        show(("stopped at poll " + std::to_string(script.end)).c_str(), all);
    } catch (const LevelReached& reached) {
        std::printf("@ stopped at %s\n", reached.heading.c_str());
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: tavlik_headless SCRIPT   (- for standard input)\n";
        return 2;
    }
    const std::string path = argv[1];
    if (path == "-") return run(readScript(std::cin, std::filesystem::current_path()));
    std::istringstream text(readFile(path));
    return run(readScript(text, std::filesystem::path(path).parent_path()));
}
