#pragma once
#include "records/game_record.h"

namespace tavlik::records {

// The local date and time now, as a record keeps it.
DateTime localNow();

}  // namespace tavlik::records
