#pragma once
#include "platform/platform.h"
#include "records/game_record.h"
#include "records/recording.h"

namespace tavlik::records {

// What the records keep of a game that ended on a platform: its row of the hall of fame, and
// the end its recording reaches.
GameRecord gameRecordOf(const platform::GameSummary& summary, const DateTime& ended);
RecordedEnd recordedEndOf(const platform::GameSummary& summary);

}  // namespace tavlik::records
