#pragma once
// A board as JSON and as an HTML page. Names are shown as text: every byte a client chose is
// escaped before it reaches the page.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/store.h"

namespace tavlik::server {

struct Board {
    std::string title;  // "Daily 2027-01-01", "All time, /D100"
    std::vector<GameRow> rows;
    std::vector<std::string> earlierDays;  // linked under a daily board
};

// The replay link of a game: the page with its recording in the fragment.
using ReplayLinkOf = std::function<std::string(const GameRow&)>;

std::string htmlEscaped(std::string_view text);
nlohmann::json boardJson(const Board& board, const ReplayLinkOf& replayLink);
std::string boardHtml(const Board& board, const ReplayLinkOf& replayLink);
nlohmann::json gameJson(const GameRow& row, const ReplayLinkOf& replayLink);

}  // namespace tavlik::server
