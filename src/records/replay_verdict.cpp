/*
 * Settles a replay's outcome in order: a stop by the viewer comes first with status 0, then a
 * fault from the end check gives 1, and a match gives 0.
 */
#include "records/replay_verdict.h"

#include "records/scores_text.h"

namespace tavlik::records {

ReplayVerdict replayVerdict(const Replayer& replayer, bool stopped) {
    if (stopped) return {"Tavlik: the replay was stopped before its game's end", 0};
    const std::string fault = replayer.endFault();
    if (!fault.empty()) return {"Tavlik: " + fault, 1};
    const RecordedEnd& end = replayer.recordedEnd();
    std::string line = "Tavlik: the replay reached its game's end: " + pointsAndMazesText(end.points, end.mazes);
    // A recording without a digest still passes with status 0, and the line says how little was
    // compared.
    if (end.digest.empty()) line += " (an older recording: its end alone was checked)";
    return {line, 0};
}

}  // namespace tavlik::records
