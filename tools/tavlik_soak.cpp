// tavlik_soak: plays game after game on simulated time with random keys and checks the
// state before every poll, that is after every frame: the player and the chasers inside the
// maze and off its walls (the player may stand on the wall of the maze centre it starts on),
// the Score a multiple of 3 in 0..9999, Force not negative, no more dots eaten than placed,
// and the Board's border empty.
//
//   tavlik_soak [FRAMES [SEED]]     FRAMES frames of play (default 100000) from SEED (default 1)
//
// Every start-up takes a new time of day from the soak's own generator, so each game seeds the
// game's random source afresh. The keys come from the same generator: the steering digits,
// other characters and control codes, extended keys, sometimes none; for stretches of a few
// thousand frames the automatic player steers instead, with random keys mixed in, so later
// mazes and rollovers are reached too. Some levels start from a random Score. At game over
// it presses Space and then Y; once in a long while Escape ends the program and a new one
// starts. Status 0 when every check held; 1 at the first that did not, with the state there.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "autopilot.h"
#include "game/game.h"
#include "game/game_state.h"
#include "game/maze_geometry.h"
#include "game/scoring.h"
#include "level_counter.h"
#include "mazes/maze_catalogue.h"
#include "runner_output.h"
#include "sim/simulated_game.h"
#include "support/time_of_day.h"

namespace {

using namespace tavlik;
using namespace tavlik::tools;

// splitmix64: the same sequence on every machine and standard library.
class SoakRandom {
public:
    explicit SoakRandom(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15u);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
        return z ^ (z >> 31);
    }
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
    bool oneIn(int n) { return below(n) == 0; }

private:
    std::uint64_t state_;
};

class RandomTimeOfDay final : public support::TimeOfDay {
public:
    explicit RandomTimeOfDay(SoakRandom& random) : random_(random) {}
    float secondsSinceMidnight() override {
        ++startUps;
        last = support::timeOfDayFrom(random_.below(24), random_.below(60), random_.below(60), random_.below(100));
        return last;
    }
    std::uint64_t startUps = 0;
    float last = 0;

private:
    SoakRandom& random_;
};

// The rule the state breaks, if any.
std::optional<std::string> brokenRule(const game::GameState& s) {
    const auto inside = [](int index) { return index >= 1 && index <= mazes::kMazeSize; };
    if (!inside(s.playerRow) || !inside(s.playerCol)) return "the player is outside the maze";
    const bool onStart = s.playerRow == game::kStartCell.row && s.playerCol == game::kStartCell.column;
    if (game::isWall(s.board.at(s.playerRow, s.playerCol)) && !onStart) {
        return "the player is on a wall away from its start";
    }
    for (int k = 1; k <= 4; ++k) {
        const game::Chaser& chaser = s.chasers[k];
        if (!inside(chaser.row) || !inside(chaser.col)) return "chaser " + std::to_string(k) + " is outside the maze";
        if (game::isWall(s.board.at(chaser.row, chaser.col))) return "chaser " + std::to_string(k) + " is on a wall";
    }
    if (s.score < 0 || s.score > game::kHighestScore || s.score % game::kDotPoints != 0) {
        return "the Score is not a multiple of " + std::to_string(game::kDotPoints) + " in 0.." +
               std::to_string(game::kHighestScore);
    }
    if (s.force < 0) return "Force is negative";
    if (s.dotsEaten < 0 || s.dotsEaten > s.dotsTotal) return "more dots eaten than the maze holds";
    for (int i = 0; i < 16; ++i) {
        for (const int edge : {0, 14, 15}) {
            if (!s.board.at(edge, i).empty() || !s.board.at(i, edge).empty()) {
                return "a border cell of the Board is written";
            }
        }
    }
    return std::nullopt;
}

struct SoakDone {};
struct SoakFailed {};

class Soak {
public:
    Soak(std::uint64_t frames, std::uint64_t seed) : target_(frames), seed_(seed), random_(seed) {}

    // Runs programs until the frames are played; false at the first broken rule.
    bool run() {
        try {
            while (frames_ < target_) runProgram();
        } catch (const SoakDone&) {
        } catch (const SoakFailed&) {
            return false;
        }
        std::printf(
            "tavlik_soak: seed %llu: %llu frames, %llu polls, %llu games in %llu programs, "
            "%llu levels (at most %llu in a game), %llu games with a rollover: every check held\n",
            ull(seed_), ull(frames_), ull(polls_), ull(games_), ull(programs_), ull(levels_), ull(deepest_),
            ull(rolledGames_));
        return true;
    }

private:
    static unsigned long long ull(std::uint64_t n) { return n; }

    void runProgram() {
        static const char* const kArgs[] = {"", "/D0", "/D1", "/d10", "/D100"};
        ++programs_;
        RandomTimeOfDay timeOfDay(random_);
        sim::SimulatedGame headless(timeOfDay, mazes::MazeCatalogue(), kArgs[random_.below(5)]);
        LevelCounter levels(headless.catalogue);
        Autopilot autopilot;
        std::uint64_t startUpsSeen = 0;
        std::uint64_t gameLevels = 0;
        bool rolledOver = false;
        headless.console.setPollObserver([&](std::uint64_t poll) {
            game::Game& game = headless.game;
            const bool newGame = timeOfDay.startUps != startUpsSeen;
            const bool newLevel = levels.begun();
            if (newGame) {
                startUpsSeen = timeOfDay.startUps;
                rolledOver = false;
                gameLevels = 0;
                ++games_;
            }
            if (newGame || newLevel) {
                ++levels_;
                deepest_ = std::max(deepest_, ++gameLevels);
                if (random_.oneIn(4)) game.state.score = randomScore();
            }
            if (game.state.rolledOver != game::kFalse && !rolledOver) {
                rolledOver = true;
                ++rolledGames_;
            }
            ++polls_;
            if (poll % kSoundLogPolls == 0) headless.sound.takeLog();  // nobody reads it here
            if (const auto rule = brokenRule(game.state)) {
                std::printf("tavlik_soak: seed %llu, program %llu, start-up %llu at time %.2f, poll %llu: %s\n",
                            ull(seed_), ull(programs_), ull(timeOfDay.startUps), static_cast<double>(timeOfDay.last),
                            ull(poll), rule->c_str());
                printState(game);
                throw SoakFailed{};
            }
            if (const auto key = nextKey(game, autopilot, poll)) headless.console.type(*key);
            if (game.phase == game::Phase::Playing && ++frames_ >= target_) throw SoakDone{};
        });
        if (game::runGame(headless.game) != 0) {
            std::printf("tavlik_soak: seed %llu, program %llu: a fatal error\n", ull(seed_), ull(programs_));
            throw SoakFailed{};
        }
    }

    // Any Score the game can show: a multiple of the dot's points up to the highest.
    std::int16_t randomScore() {
        return static_cast<std::int16_t>(game::kDotPoints * random_.below(game::kHighestScore / game::kDotPoints + 1));
    }

    std::optional<std::string> nextKey(const game::Game& game, Autopilot& autopilot, std::uint64_t poll) {
        switch (game.phase) {
        case game::Phase::Playing: return playKey(game.state, autopilot, poll);
        case game::Phase::GameOver: return random_.oneIn(3) ? otherKey() : " ";
        case game::Phase::PlayAgain: {
            const std::string other = otherKey();
            const bool answers = other == "n" || other == "N" || random_.oneIn(2);
            return answers ? std::string(random_.oneIn(2) ? "Y" : "y") : other;
        }
        default: return std::nullopt;
        }
    }

    std::optional<std::string> playKey(const game::GameState& state, Autopilot& autopilot, std::uint64_t poll) {
        if (--stretchLeft_ <= 0) {
            guided_ = random_.oneIn(2);
            stretchLeft_ = 200 + random_.below(3000);
        }
        if (random_.oneIn(kEscapeOneIn)) return console::keys::kEscape.text();
        if (guided_ && !random_.oneIn(10)) {
            const auto key = autopilot.key(state, poll);
            return key ? std::optional<std::string>(std::string(1, *key)) : std::nullopt;
        }
        if (random_.oneIn(4)) return std::nullopt;
        if (random_.below(10) < 6) return std::string(1, "8546"[random_.below(4)]);
        return otherKey();
    }

    // A key that is neither a steering digit's job nor Escape: a printable character, a
    // control code, or an extended key (code 0 and any scan code).
    std::string otherKey() {
        switch (random_.below(3)) {
        case 0: return std::string(1, static_cast<char>(' ' + random_.below(95)));
        case 1: {
            const int code = 1 + random_.below(30);  // 1..30
            return std::string(1, static_cast<char>(code == console::keys::kEscape.text()[0] ? 31 : code));
        }
        default: return std::string{'\0', static_cast<char>(random_.below(256))};
        }
    }

    static constexpr int kEscapeOneIn = 200000;
    static constexpr std::uint64_t kSoundLogPolls = 4096;
    const std::uint64_t target_;
    const std::uint64_t seed_;
    SoakRandom random_;
    bool guided_ = false;
    int stretchLeft_ = 0;
    std::uint64_t frames_ = 0, polls_ = 0, games_ = 0, programs_ = 0, levels_ = 0, deepest_ = 0, rolledGames_ = 0;
};

std::optional<std::uint64_t> number(const char* text) {
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, 10);
    if (end == text || *end != '\0' || text[0] == '-') return std::nullopt;
    return value;
}

}  // namespace

int main(int argc, char** argv) {
    const auto frames = argc > 1 ? number(argv[1]) : std::optional<std::uint64_t>(100000);
    const auto seed = argc > 2 ? number(argv[2]) : std::optional<std::uint64_t>(1);
    if (argc > 3 || !frames || !seed) {
        std::fprintf(stderr, "usage: tavlik_soak [FRAMES [SEED]]\n");
        return 2;
    }
    return Soak(*frames, *seed).run() ? 0 : 1;
}
