/*
 * Prints the kept games as plain text and answers with an exit status, checking the folder itself
 * before the table in it so that the two failures get different messages.
 */
#include "records/system/scores_command.h"

#include <cstdio>

#include "records/scores_text.h"
#include "records/system/records_folder_access.h"
#include "records/system/records_store.h"
#include "support/escaped_text.h"

namespace tavlik::records {

int showScores() {
    const auto folder = recordsFolder();
    if (!folder) {
        std::fputs("tavlik: no home folder to keep the records in (HOME is not set)\n", stderr);
        return 1;
    }
    // A folder the game refuses is no table a game could set aside.
    if (const auto opened = openRecordsFolder(*folder, false); !opened.error.empty()) {
        // The reason is escaped before it reaches the terminal, as the folder's name and the
        // table's reason are below.
        std::fprintf(stderr, "tavlik: the records cannot be read: %s\n", support::escapedText(opened.error).c_str());
        return 1;
    }
    const auto found = readHallOfFame(*folder);
    if (found.state == TableFound::State::Damaged || found.state == TableFound::State::Unreadable) {
        std::fprintf(stderr, "tavlik: the hall of fame in %s cannot be read (%s); the next game keeps it aside\n",
                     support::escapedText(folder->string()).c_str(), support::escapedText(found.why).c_str());
        return 1;
    }
    std::fputs(scoresText(found.table).c_str(), stdout);
    // Standard output is buffered, so a full disk may show only at the flush; its result therefore
    // decides the status.
    return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace tavlik::records
