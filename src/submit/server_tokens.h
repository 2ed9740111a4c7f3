#pragma once
// The tokens of the names this player claimed on hall of fame servers, kept in the records
// folder (`server-tokens`, 0600): one line a name, "URL<tab>TOKEN<tab>NAME".
#include <optional>
#include <string>

namespace tavlik::submit {

std::optional<std::string> tokenFor(int folder, const std::string& server, const std::string& name);
// Empty, or why the token could not be kept.
std::string keepToken(int folder, const std::string& server, const std::string& name, const std::string& token);

}  // namespace tavlik::submit
