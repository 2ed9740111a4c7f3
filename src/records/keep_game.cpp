#include "records/keep_game.h"

#include <set>

#include "records/hall_of_fame_text.h"
#include "records/record_files.h"
#include "records/scores_text.h"
#include "support/escaped_text.h"

namespace tavlik::records {

namespace {

using Outcome = RecordsStore::Outcome;

// Tries the names `nameOf` gives, 1, 2, ..., until the store takes one that `skip` refuses
// not; the name, or empty with the store's reason.
template <typename NameOf, typename Write, typename Skip>
std::string firstFreeName(NameOf nameOf, Write write, Skip skip, std::string& why) {
    for (int attempt = 1; attempt <= kNameAttempts; ++attempt) {
        std::string name = nameOf(attempt);
        if (skip(name)) continue;
        const Outcome outcome = write(name);
        if (outcome.kind == Outcome::Kind::Done) return name;
        if (outcome.kind == Outcome::Kind::Failed) {
            why = outcome.why;
            return {};
        }
    }
    why = "every name is taken";
    return {};
}

// The table to add to: the one there, or a new one when it is missing or had to be set aside.
bool tableToAddTo(RecordsStore& store, const DateTime& now, TableFound& found, KeepResult& result) {
    found = readStoredTable(store);
    if (found.state == TableFound::State::Read || found.state == TableFound::State::Missing) return true;
    std::string why;
    const std::string name = firstFreeName([&](int attempt) { return setAsideName(now, attempt); },
                                           [&](const std::string& aside) { return store.setAside(aside); },
                                           [](const std::string&) { return false; }, why);
    if (name.empty()) {
        result.error = "the hall of fame (" + found.why + ") cannot be kept aside: " + why;
        return false;
    }
    result.notices.push_back("Tavlik: the hall of fame in " + store.where() + " " +
                             (found.state == TableFound::State::Damaged ? "was damaged (" : "could not be read (") +
                             found.why + "); it is kept as " + name + " and a new one is started");
    found.table = {};
    return true;
}

// A name the table does not hold: a restored table, or a clock set back, may name the very
// file this game would write.
std::string keepRecording(RecordsStore& store, const HallOfFame& table, const DateTime& ended,
                          std::string_view recording, KeepResult& result) {
    std::set<std::string> named;
    for (const GameRecord& game : table.games) named.insert(game.recording);
    std::string why;
    std::string name = firstFreeName([&](int attempt) { return recordingName(ended, attempt); },
                                     [&](const std::string& file) { return store.addRecording(file, recording); },
                                     [&](const std::string& file) { return named.count(file) != 0; }, why);
    if (name.empty()) result.notices.push_back("Tavlik: the game's recording could not be kept: " + why);
    return name;
}

}  // namespace

TableFound readStoredTable(RecordsStore& store) {
    RecordsStore::Stored stored = store.load();
    TableFound found;
    switch (stored.state) {
    case RecordsStore::Stored::State::Missing: return found;
    case RecordsStore::Stored::State::NotAFile: found.state = TableFound::State::Damaged; break;
    case RecordsStore::Stored::State::Unreadable: found.state = TableFound::State::Unreadable; break;
    case RecordsStore::Stored::State::Text: {
        TableReading reading = readTableText(stored.text);
        found.state = reading.fault.empty() ? TableFound::State::Read : TableFound::State::Damaged;
        found.table = std::move(reading.table);
        found.why = std::move(reading.fault);
        return found;
    }
    }
    found.why = std::move(stored.why);
    return found;
}

KeepResult keepGame(RecordsStore& store, GameRecord game, std::string_view recording) {
    KeepResult result;
    TableFound found;
    if (!tableToAddTo(store, game.ended, found, result)) return result;
    HallOfFame& table = found.table;
    if (store.keepsRecordings()) game.recording = keepRecording(store, table, game.ended, recording, result);
    table.games.push_back(game);
    std::vector<std::string> forgotten = dropOldRecordings(table);
    // The games beyond the bound are neither among the ten best nor the last ten: their
    // recordings are forgotten already.
    keepBestAndLatest(table, store.mostGames());
    const auto giveUp = [&](std::string why) {
        if (!game.recording.empty()) store.removeRecording(game.recording);
        result.error = std::move(why);
        return result;
    };
    const std::string text = tableText(table);
    // What is saved is what the reader takes, or nothing.
    if (std::string fault = readTableText(text).fault; !fault.empty()) {
        return giveUp("the hall of fame would not read back (" + fault + ")");
    }
    if (Outcome saved = store.save(text); saved.kind != Outcome::Kind::Done) return giveUp(saved.why);
    for (const auto& name : forgotten) store.removeRecording(name);
    result.kept = true;
    result.games = table.games.size();
    result.place = placeOf(table, table.games.size() - 1);
    result.recording = game.recording;
    return result;
}

// Each line escaped: a folder's name comes from the environment, and a reason may quote it.
std::string RunRecords::endOfRunText(bool pointToScores) const {
    std::string text;
    const auto line = [&text](const std::string& shown) { text += support::escapedText(shown) + "\n"; };
    bool whySaid = false;
    for (const EndedGame& ended : games_) {
        for (const std::string& notice : ended.kept.notices) line(notice);
        if (ended.kept.kept) {
            line((pointToScores ? endOfRunLine : placeLine)(ended.game, ended.kept.place, ended.kept.games));
        } else {
            line(notKeptLine(ended.game, whySaid ? std::string() : ended.kept.error));
            whySaid = true;
        }
    }
    return text;
}

}  // namespace tavlik::records
