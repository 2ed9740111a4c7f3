#pragma once
#include <string>
#include <string_view>

#include "records/game_record.h"

namespace tavlik::records {

// The files of the records folder.
inline constexpr const char* kTableFile = "hall-of-fame";
inline constexpr const char* kLockFile = "hall-of-fame.lock";
inline constexpr const char* kNewTableFile = "hall-of-fame.new";

// "game-20250131-140509.script" for the first attempt, then "...-2.script" and so on.
std::string recordingName(const DateTime& ended, int attempt);
// "hall-of-fame.damaged-20250131-140509", then "...-2": where a damaged table is kept aside
// (and a lock or a new table that is no file, under its own name).
std::string asideName(std::string_view file, const DateTime& when, int attempt);
inline std::string setAsideName(const DateTime& when, int attempt) { return asideName(kTableFile, when, attempt); }

// Only names of that form are ever deleted, so an edited table cannot point outside the folder.
bool isRecordingName(std::string_view name);

// Attempts at a free name before giving up.
inline constexpr int kNameAttempts = 1000;

}  // namespace tavlik::records
