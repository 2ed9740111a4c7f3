/*
 * Builds the two records of an ended game from its summary, both with points from pointsOf, so the
 * table row and the recording's end agree on the score.
 */
#include "records/ended_game.h"

namespace tavlik::records {

GameRecord gameRecordOf(const platform::GameSummary& summary, const DateTime& ended) {
    return {pointsOf(summary.score, summary.rollovers),
            summary.mazesCleared,
            summary.delayCount,
            ended,
            summary.arrowKeys,
            {}};
}

RecordedEnd recordedEndOf(const platform::GameSummary& summary) {
    return {pointsOf(summary.score, summary.rollovers), summary.mazesCleared, summary.polls, {}};
}

}  // namespace tavlik::records
