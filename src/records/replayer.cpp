/*
 * Feeds a recording's keys to the console by poll number while digesting the screen and key of
 * each poll, so that gameEnded can store the end reached for endFault to compare.
 */
#include "records/replayer.h"

#include "records/ended_game.h"

namespace tavlik::records {

void Replayer::attach(console::Console& console) {
    console.setKeySource([this](std::uint64_t poll) -> std::optional<console::Key> {
        // With end.polls at 100, poll 100 is still answered and poll 101 ends the run.
        if (poll > plan_.end.polls) {
            atEnd_ = true;
            return std::nullopt;
        }
        // A poll with no entry reads as kNone, since nullopt would end the run.
        const auto key = plan_.keys.find(poll);
        return key == plan_.keys.end() ? console::keys::kNone : console::Key::fromText(key->second);
    });
    console.setPollListener(
        [this, &console](std::uint64_t, const console::Key& read) { digest_.polled(console.screen(), read.text()); });
}

void Replayer::gameEnded(const platform::GameSummary& summary) {
    reached_ = recordedEndOf(summary);
    // Set after the line above, which replaces the whole of reached_.
    reached_.digest = digest_.text();
}

}  // namespace tavlik::records
