#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace tavlik::records {

// Where a front end keeps the hall of fame and the recordings: the records folder, the
// page's local storage. Each front end implements these few calls; keepGame (keep_game.h)
// does the rest, the same for every one of them.
class RecordsStore {
public:
    // How a call that writes went.
    struct Outcome {
        enum class Kind { Done, NameTaken, Failed };
        Kind kind = Kind::Done;
        std::string why;  // for Failed: what refused it, in the store's words
    };
    // The table as it is stored, not yet read.
    struct Stored {
        enum class State { Missing, Text, NotAFile, Unreadable };
        State state = State::Missing;
        std::string text;  // for Text
        std::string why;   // for NotAFile and Unreadable
    };

    virtual ~RecordsStore() = default;

    // Where the player finds the records, for the notices: a folder, "this browser's storage".
    virtual std::string where() const = 0;
    // Reading changes nothing.
    virtual Stored load() = 0;
    // Puts `text` in the table's place, whole or not at all.
    virtual Outcome save(std::string_view text) = 0;
    // Moves what stands in the table's place (whatever it is) to `name`; NameTaken when
    // something is there already, which is never replaced.
    virtual Outcome setAside(const std::string& name) = 0;

    // The recordings, under names keepGame chooses: a new one is never written over anything
    // (NameTaken); a store that keeps none says so and is never asked to write one.
    virtual bool keepsRecordings() const = 0;
    virtual Outcome addRecording(const std::string& name, std::string_view text) = 0;
    virtual void removeRecording(const std::string& name) = 0;

    // The most games the table keeps; beyond it the best and the latest stay (hall_of_fame.h).
    virtual std::size_t mostGames() const = 0;
};

}  // namespace tavlik::records
