#include "web/page_records.h"

#include <emscripten.h>

#include "records/ended_game.h"
#include "records/hall_of_fame.h"
#include "records/hall_of_fame_text.h"
#include "records/scores_text.h"
#include "records/system/local_now.h"

// The page's local storage; an empty text when there is none (storage off, a private window).
EM_JS(int, tavlik_page_table_size, (), {
    try {
        return lengthBytesUTF8(localStorage.getItem("tavlik-hall-of-fame") || "");
    } catch (e) {
        return 0;
    }
});
EM_JS(void, tavlik_page_load_table, (char* text, int size), {
    let stored = "";
    try {
        stored = localStorage.getItem("tavlik-hall-of-fame") || "";
    } catch (e) {
    }
    stringToUTF8(stored, text, size);
});
EM_JS(int, tavlik_page_save_table, (const char* text, const char* asideKey, const char* aside), {
    try {
        if (asideKey) localStorage.setItem(UTF8ToString(asideKey), UTF8ToString(aside));
        localStorage.setItem("tavlik-hall-of-fame", UTF8ToString(text));
        return 1;
    } catch (e) {
        return 0;
    }
});

namespace tavlik::web {

namespace {

std::string storedTable() {
    std::string text(static_cast<std::size_t>(tavlik_page_table_size()) + 1, '\0');
    tavlik_page_load_table(text.data(), static_cast<int>(text.size()));
    text.resize(text.find('\0'));
    return text;
}

}  // namespace

std::string PageRecords::scoresText() {
    const records::TableReading reading = records::readTableText(storedTable());
    return reading.fault.empty() ? records::scoresText(reading.table)
                                 : "Tavlik: the hall of fame could not be read (" + reading.fault + ")\n";
}

void PageRecords::gameEnded(const platform::GameSummary& summary) {
    const records::GameRecord game = records::gameRecordOf(summary, records::localNow());
    const std::string before = storedTable();
    records::TableReading reading = records::readTableText(before);
    std::string asideKey;
    if (!before.empty() && !reading.fault.empty()) {
        asideKey = "tavlik-hall-of-fame.damaged-" + records::dateTimeText(game.ended);
        text_ += "Tavlik: the hall of fame could not be read (" + reading.fault + "); it is kept aside as " + asideKey +
                 " and a new one is started\n";
        reading.table = {};
    }
    reading.table.games.push_back(game);
    const bool kept = tavlik_page_save_table(records::tableText(reading.table).c_str(),
                                             asideKey.empty() ? nullptr : asideKey.c_str(), before.c_str()) != 0;
    const std::size_t games = reading.table.games.size();
    text_ += (kept ? records::placeLine(game, records::placeOf(reading.table, games - 1), games)
                   : records::notKeptLine(game, "the page may not use local storage")) +
             "\n";
}

}  // namespace tavlik::web
