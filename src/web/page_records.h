#pragma once
#include <optional>
#include <string>

#include "platform/platform.h"
#include "support/calendar_date.h"

namespace tavlik::web {

// The hall of fame of a browser: the same table, kept in the page's local storage (one text
// under one key), with the same lines at the program's end. A table that cannot be read is
// kept aside under another key and a new one is started. The page keeps no recordings.
class PageRecords {
public:
    // `daily`: the UTC date of a daily game.
    void gameEnded(const platform::GameSummary& summary, const std::optional<support::CalendarDate>& daily);
    // A line for each game of the run, as the terminal leaves them.
    const std::string& endOfRunText() const { return text_; }

private:
    std::string text_;
};

}  // namespace tavlik::web
