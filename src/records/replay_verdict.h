#pragma once
#include <string>

#include "records/replayer.h"

namespace tavlik::records {

// What a replay that has ended leaves for the player, in the same words in the terminal and
// the page: the line, and the program's status (1 when the game did not come out as recorded).
struct ReplayVerdict {
    std::string line;
    int status = 0;
};
// `stopped`: the viewer ended the replay before its end (Replayer::stoppedOn).
ReplayVerdict replayVerdict(const Replayer& replayer, bool stopped);

}  // namespace tavlik::records
