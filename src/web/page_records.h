#pragma once
#include <string>

#include "platform/platform.h"
#include "records/keep_game.h"
#include "support/calendar_date.h"

namespace tavlik::web {

// The hall of fame of a browser: the same table and the same keeping routine as the terminal's,
// over the page's local storage (the table as one text under "tavlik-hall-of-fame", what is
// set aside under "tavlik-" and its name), with the same lines at the program's end. The page
// keeps no recordings, and a table of at most kPageGames games: local storage is small.
class PageRecords {
public:
    static constexpr std::size_t kPageGames = 1000;

    // `daily`: the UTC date of a daily game.
    void gameEnded(const platform::GameSummary& summary, const std::optional<support::CalendarDate>& daily);
    // A line for each game of the run, as the terminal leaves them.
    std::string endOfRunText() const { return games_.endOfRunText(); }

private:
    records::RunRecords games_;
};

}  // namespace tavlik::web
