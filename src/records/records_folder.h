#pragma once
#include <filesystem>
#include <optional>
#include <string_view>

namespace tavlik::records {

// The player's records folder: $XDG_STATE_HOME/tavlik, or ~/.local/state/tavlik when
// XDG_STATE_HOME is unset, empty or not an absolute path (the XDG base directory rules).
// nullopt when neither gives an absolute path.
std::optional<std::filesystem::path> recordsFolderFrom(std::optional<std::string_view> xdgStateHome,
                                                       std::optional<std::string_view> home);

}  // namespace tavlik::records
