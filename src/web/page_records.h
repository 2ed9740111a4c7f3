#pragma once
#include <string>

#include "platform/platform.h"

namespace tavlik::web {

// The hall of fame of a browser: the same table, kept in the page's local storage (one text
// under one key), with the same lines at the program's end. A table that cannot be read is
// kept aside under another key and a new one is started. The page keeps no recordings.
class PageRecords {
public:
    void gameEnded(const platform::GameSummary& summary);
    // A line for each game of the run, as the terminal leaves them but for its pointer to
    // --scores: the page shows the hall of fame itself (scoresText).
    const std::string& endOfRunText() const { return text_; }
    // The best ten of the stored table, as `tavlik --scores` prints them.
    static std::string scoresText();

private:
    std::string text_;
};

}  // namespace tavlik::web
