/*
 * Turns a board into JSON or into a complete HTML page. Both forms keep the rows in the order
 * given and call the caller's replayLink for each game, so sorting and link building stay outside.
 * Names, titles, days and links pass through htmlEscaped on their way into the page, while the
 * JSON leaves quoting to its library.
 */
#include "server/board_view.h"

namespace tavlik::server {

std::string htmlEscaped(std::string_view text) {
    std::string out;
    for (const char c : text) {
        // Each character is looked at once, so the ampersand of a replacement is not escaped
        // again. Both kinds of quote are covered, which lets the result stand inside a quoted
        // attribute.
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default:
            // Names hold printable ASCII only; anything else is shown as its code.
            if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7e) {
                // The cast matters where char is signed: the byte 0xE9 must give the code 233, not
                // -23.
                out += "&#" + std::to_string(static_cast<unsigned char>(c)) + ";";
            } else {
                out += c;
            }
        }
    }
    return out;
}

nlohmann::json gameJson(const GameRow& row, const ReplayLinkOf& replayLink) {
    nlohmann::json game = {{"id", row.id},
                           {"name", row.name},
                           {"points", row.points},
                           {"mazes", row.mazes},
                           {"polls", row.polls},
                           {"delay", row.delay},
                           {"sent", row.sentAt},
                           {"recording", "/api/games/" + std::to_string(row.id) + "/recording"},
                           {"replay", replayLink(row)}};
    // The key is left out for a game with no daily date, so a reader of the JSON has to test for
    // it and not expect an empty string.
    if (!row.daily.empty()) game["daily"] = row.daily;
    return game;
}

nlohmann::json boardJson(const Board& board, const ReplayLinkOf& replayLink) {
    // Made an array explicitly: a default json value is null, and a board with no games would then
    // give null in place of an empty list.
    nlohmann::json rows = nlohmann::json::array();
    for (const auto& row : board.rows) rows.push_back(gameJson(row, replayLink));
    return {{"board", board.title}, {"games", rows}, {"earlier_days", board.earlierDays}};
}

std::string boardHtml(const Board& board, const ReplayLinkOf& replayLink) {
    std::string page =
        "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
        "<meta name=\"viewport\" content=\"width=device-width\"><title>Tavlik: " +
        htmlEscaped(board.title) +
        "</title><style>body{font-family:monospace;background:#000;color:#aaa}a{color:#5ff}"
        "td,th{padding:0 1em;text-align:right}td.name{text-align:left}</style></head><body>\n<h1>Tavlik: " +
        htmlEscaped(board.title) +
        "</h1>\n<p><a href=\"/daily\">Today's daily</a> · <a href=\"/alltime/D100\">All time, /D100</a> · "
        "<a href=\"/tavlik.html\">Play</a></p>\n";
    if (board.rows.empty()) {
        page += "<p>No games yet.</p>\n";
    } else {
        page += "<table><tr><th>#</th><th>name</th><th>points</th><th>mazes</th><th>polls</th><th></th></tr>\n";
        // Places follow the order of the rows, so games with equal points still get different
        // numbers.
        int place = 0;
        for (const auto& row : board.rows) {
            // A number needs no escaping, unlike the name and the replay link in the same row.
            const std::string id = std::to_string(row.id);
            page += "<tr><td>" + std::to_string(++place) + "</td><td class=\"name\">" + htmlEscaped(row.name) +
                    "</td><td>" + std::to_string(row.points) + "</td><td>" + std::to_string(row.mazes) + "</td><td>" +
                    std::to_string(row.polls) + "</td><td><a href=\"" + htmlEscaped(replayLink(row)) +
                    "\">replay</a> <a href=\"/api/games/" + id + "/recording\">recording</a></td></tr>\n";
        }
        page += "</table>\n";
    }
    if (!board.earlierDays.empty()) {
        page += "<p>Earlier days:";
        for (const auto& day : board.earlierDays) {
            page += " <a href=\"/daily/" + htmlEscaped(day) + "\">" + htmlEscaped(day) + "</a>";
        }
        page += "</p>\n";
    }
    return page + "</body></html>\n";
}

}  // namespace tavlik::server
