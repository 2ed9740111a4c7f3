#pragma once
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "records/keep_game.h"
#include "support/calendar_date.h"

namespace tavlik::web {

// The hall of fame of a browser: the same table and the same keeping routine as the terminal's,
// over the page's local storage (the table as one text under "tavlik-hall-of-fame", what is
// set aside under "tavlik-" and its name, each recording under "tavlik-" and its name: the last
// ten games and the ten best keep theirs), with the same lines at the program's end, and a
// table of at most kPageGames games: local storage is small.
class PageRecords {
public:
    static constexpr std::size_t kPageGames = 1000;

    // `daily`: the UTC date of a daily game; `recording`: the game's, kept with it.
    void gameEnded(const platform::GameSummary& summary, const std::optional<support::CalendarDate>& daily,
                   std::string_view recording);
    // A line for each game of the run, as the terminal leaves them but for its pointer to
    // --scores: the page shows the hall of fame itself (scoresText).
    std::string endOfRunText() const { return games_.endOfRunText(false); }
    // The best ten of the stored table, as `tavlik --scores` prints them.
    static std::string scoresText();

private:
    records::RunRecords games_;
};

}  // namespace tavlik::web
