#pragma once
// The game sessions that the figures are measured in, each in an 80 x 25 pseudo-terminal with
// TERM=xterm-256color. Each adds its figures to `figures` as it gets them, and throws
// std::runtime_error when the game does not do what the next figure needs.
#include <chrono>
#include <string>
#include <vector>

#include "figures.h"
#include "sound_server.h"

namespace tavlik::measure {

inline constexpr int kRows = 25;
inline constexpr int kColumns = 80;

struct Settings {
    std::string binary;
    std::chrono::milliseconds playLength{20'000};  // the window watched in play
    std::chrono::milliseconds waitLength{5'000};   // the window watched at each wait for a key
    int steeringKeys = 8;
    SoundServers servers;
    bool withServer = false;        // the game finds the server in serverFolder; otherwise none at all
    std::string serverFolder;       // servers.direct or servers.pipewire
    std::vector<pid_t> serverPids;  // its daemons, whose CPU and wake-ups are added up
};

// At /D100: launch, play untouched, window-size queries, Escape.
void measurePlay(const Settings& settings, RunFigures& figures);
// At /D100: steering keys, in a session of their own, since a chaser may catch the player;
// with a server, the first step eats a dot, and its blip is looked for on the sink's monitor.
void measureSteering(const Settings& settings, RunFigures& figures);
// At /D1, lost on purpose: "G O T C H A", then "Play Again?", answered "N".
void measureGameOver(const Settings& settings, RunFigures& figures);
// The help screen's wait for a key (/?).
void measureHelp(const Settings& settings, RunFigures& figures);
// At /D100, with every connection to servers.proxied answered late: the sound that reaches it
// in the intro (0.7 s late), and while steering once the device can be ready (2.5 s late).
void measureLateServer(const Settings& settings, RunFigures& figures);

}  // namespace tavlik::measure
