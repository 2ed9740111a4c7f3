#pragma once
// The figures one run of the measurements gives, by name.
#include <map>

namespace tavlik::measure {

enum class Figure {
    Launch,
    KeyToScreen,
    EscapeToExit,
    PlayCpu,
    GameOverCpu,
    PlayAgainCpu,
    HelpCpu,
    PlayWakeups,
    GameOverWakeups,
    PlayAgainWakeups,
    HelpWakeups,
    PlayBytes,
    PlayWrites,
    GameOverBytes,
    GameOverWrites,
    GameOverBytesPerWrite,
    WindowQueries,
    PeakMemory,
    PrivateMemory,
    Threads,
    // The sound server's own (with a server only).
    ServerPlayCpu,
    ServerPlayWakeups,
    ServerGameOverCpu,
    ServerGameOverWakeups,
    ServerPlayAgainCpu,
    ServerPlayAgainWakeups,
    ServerHelpCpu,
    ServerHelpWakeups,
    FrameToNote,
    // Sound that reached the server whose connections are answered late (with a server only).
    IntroHeardLate,
    DotsHeardLater,
};

using RunFigures = std::map<Figure, double>;

}  // namespace tavlik::measure
