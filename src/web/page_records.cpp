/*
 * Keeps the hall of fame and the recordings in the browser's local storage. The EM_JS functions
 * catch what the storage throws, and those with a result report it as a number. PageStore, which
 * has no state of its own, turns these numbers into the outcomes the shared records code works
 * with. PageRecords runs that code on a new PageStore for each finished game and each listing.
 */
#include "web/page_records.h"

#include <emscripten.h>

#include "records/ended_game.h"
#include "records/scores_text.h"
#include "records/store.h"
#include "records/system/local_now.h"

// The page's local storage: the table's size in UTF-8 bytes, -1 when there is none, -2 when
// the page may not use local storage (storage off, a private window).
EM_JS(int, tavlik_page_table_size, (), {
    try {
        const stored = localStorage.getItem("tavlik-hall-of-fame");
        // The length leaves out the closing NUL. A stored but empty text gives 0, which stays
        // distinct from the -1 of a missing table.
        return stored == null ? -1 : lengthBytesUTF8(stored);
    } catch (e) {
        return -2;
    }
});
EM_JS(void, tavlik_page_load_table, (char* text, int size), {
    let stored = "";
    try {
        // A table that has vanished since its size was asked for loads as an empty text, not as a
        // failure.
        stored = localStorage.getItem("tavlik-hall-of-fame") || "";
    } catch (e) {
    }
    stringToUTF8(stored, text, size);
});
// 1 when saved whole, 0 when the storage refused it (its quota, or none at all).
EM_JS(int, tavlik_page_save_table, (const char* text), {
    try {
        // When setItem throws for lack of space, the value stored before stays in place.
        localStorage.setItem("tavlik-hall-of-fame", UTF8ToString(text));
        return 1;
    } catch (e) {
        return 0;
    }
});
// Moves the table to `key`: 0 when moved, 1 when the key is taken, 2 when the storage refused.
EM_JS(int, tavlik_page_set_table_aside, (const char* key), {
    try {
        const name = UTF8ToString(key);
        // Asked first, because setItem would overwrite an existing entry without a word.
        if (localStorage.getItem(name) != null) return 1;
        // Copied before the original is removed: if the copy is refused, the exception skips the
        // removal and the table stays under its usual key.
        localStorage.setItem(name, localStorage.getItem("tavlik-hall-of-fame") || "");
        localStorage.removeItem("tavlik-hall-of-fame");
        return 0;
    } catch (e) {
        return 2;
    }
});

// A recording under "tavlik-" and its name: 0 when written, 1 when the name is taken, 2 when
// the storage refused it.
EM_JS(int, tavlik_page_add_recording, (const char* key, const char* text), {
    try {
        const name = UTF8ToString(key);
        if (localStorage.getItem(name) != null) return 1;
        localStorage.setItem(name, UTF8ToString(text));
        return 0;
    } catch (e) {
        return 2;
    }
});
EM_JS(void, tavlik_page_remove_recording, (const char* key), {
    try {
        // An absent key is no error for removeItem, and an exception is swallowed, so the caller
        // hears of neither.
        localStorage.removeItem(UTF8ToString(key));
    } catch (e) {
    }
});

namespace tavlik::web {

namespace {

constexpr const char* kRefused = "this browser's storage refused it";

class PageStore final : public records::RecordsStore {
public:
    std::string where() const override { return "this browser's storage"; }
    Stored load() override {
        const int size = tavlik_page_table_size();
        // No table is an ordinary state and gives the default result; the other negative size, -2,
        // comes with a reason.
        if (size == -1) return {};
        if (size < 0) return {Stored::State::Unreadable, {}, "the page may not use local storage"};
        // One byte more for the NUL, which stringToUTF8 counts within its limit: a 10-byte table
        // needs a buffer of 11, or its end would be cut. The resize below drops the NUL again.
        std::string text(static_cast<std::size_t>(size) + 1, '\0');
        tavlik_page_load_table(text.data(), static_cast<int>(text.size()));
        text.resize(static_cast<std::size_t>(size));
        return {Stored::State::Text, std::move(text), {}};
    }
    Outcome save(std::string_view text) override {
        // A string_view need not end in a NUL, but UTF8ToString reads up to one, hence the
        // temporary string; it lives until the call returns.
        return tavlik_page_save_table(std::string(text).c_str()) != 0 ? Outcome{}
                                                                      : Outcome{Outcome::Kind::Failed, kRefused};
    }
    Outcome setAside(const std::string& name) override {
        switch (tavlik_page_set_table_aside(("tavlik-" + name).c_str())) {
        case 0: return {};
        case 1: return {Outcome::Kind::NameTaken, {}};
        default: return {Outcome::Kind::Failed, kRefused};
        }
    }
    bool keepsRecordings() const override { return true; }
    Outcome addRecording(const std::string& name, std::string_view text) override {
        // A taken name and a refusal stay separate outcomes, since another name can only help with
        // the first.
        switch (tavlik_page_add_recording(("tavlik-" + name).c_str(), std::string(text).c_str())) {
        case 0: return {};
        case 1: return {Outcome::Kind::NameTaken, {}};
        default: return {Outcome::Kind::Failed, kRefused};
        }
    }
    void removeRecording(const std::string& name) override { tavlik_page_remove_recording(("tavlik-" + name).c_str()); }
    std::size_t mostGames() const override { return PageRecords::kPageGames; }
};

}  // namespace

std::string PageRecords::scoresText() {
    PageStore store;
    const records::TableFound found = records::readStoredTable(store);
    // These two states give a one-line message with the reason; any other goes on to the listing
    // with the table that was found.
    if (found.state == records::TableFound::State::Damaged || found.state == records::TableFound::State::Unreadable) {
        return "Tavlik: the hall of fame could not be read (" + found.why + ")\n";
    }
    // Qualified, because the bare name would mean this member function.
    return records::scoresText(found.table);
}

// Builds the game's record from the summary and the local time, adds the daily date if there is
// one, and has keepGame store it with its recording. The game joins games_ with its result
// whatever that result is.
void PageRecords::gameEnded(const platform::GameSummary& summary, const std::optional<support::CalendarDate>& daily,
                            std::string_view recording) {
    records::GameRecord game = records::gameRecordOf(summary, records::localNow());
    game.daily = daily;
    PageStore store;
    records::KeepResult kept = records::keepGame(store, game, recording);
    // Both are moved from here, so this has to stay their last use.
    games_.add(std::move(game), std::move(kept));
}

}  // namespace tavlik::web
