#pragma once
#include <optional>
#include <string>

namespace tavlik::records {

// The text of the recording `tavlik --replay` asks for: with no word the last game's, with a
// number N the N-th best game's, with a link (PAGE#r=PAYLOAD) the game it holds, with anything
// else the file of that name, or the bare payload of a link when no file has that name.
// nullopt, with the reason in `why`, when there is none to read.
std::optional<std::string> recordingToReplay(const std::optional<std::string>& which, std::string& why);

}  // namespace tavlik::records
