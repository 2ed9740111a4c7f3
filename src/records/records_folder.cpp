/*
 * Picks the folder from the two values passed in, taking the first absolute path, without looking
 * at the disk.
 */
#include "records/records_folder.h"

namespace tavlik::records {

namespace {

// An empty path is ruled out before front, which needs a character.
bool absolute(std::optional<std::string_view> path) { return path && !path->empty() && path->front() == '/'; }

}  // namespace

std::optional<std::filesystem::path> recordsFolderFrom(std::optional<std::string_view> xdgStateHome,
                                                       std::optional<std::string_view> home) {
    if (absolute(xdgStateHome)) return std::filesystem::path(*xdgStateHome) / "tavlik";
    if (absolute(home)) return std::filesystem::path(*home) / ".local" / "state" / "tavlik";
    return std::nullopt;
}

}  // namespace tavlik::records
