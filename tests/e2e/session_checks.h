#pragma once
// Checks shared by the end-to-end tests: how the terminal must look once the program is gone.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <optional>
#include <string>

#include "e2e/pty_harness.h"

namespace tavlik::e2e {

// What the user had on the terminal before starting the game.
inline constexpr const char* kUserScreen = "user@host:~$ ls\r\nREADME.md  notes.txt\r\nuser@host:~$ ";

inline ::testing::AssertionResult showsUserScreen(const PtySession& session) {
    const std::string firstRow = "user@host:~$ ls";
    if (session.rowText(0).compare(0, firstRow.size(), firstRow) == 0) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "the user's screen is not back\n" << session.screenDump();
}

inline ::testing::AssertionResult terminalRestored(const PtySession& session) {
    if (session.alternateScreen()) {
        return ::testing::AssertionFailure() << "still on the alternate screen\n" << session.screenDump();
    }
    if (!session.cursorVisible()) return ::testing::AssertionFailure() << "cursor still hidden";
    const termios settings = session.lineSettings();
    if (!saneLineSettings(settings)) {
        return ::testing::AssertionFailure() << "line settings not restored: echo " << ((settings.c_lflag & ECHO) != 0)
                                             << ", canonical " << ((settings.c_lflag & ICANON) != 0);
    }
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult exitedWith(const std::optional<int>& status, int code) {
    if (!status) return ::testing::AssertionFailure() << "still running at the deadline";
    if (!WIFEXITED(*status)) {
        return ::testing::AssertionFailure() << "ended by signal " << (WIFSIGNALED(*status) ? WTERMSIG(*status) : -1);
    }
    if (WEXITSTATUS(*status) != code) {
        return ::testing::AssertionFailure() << "exit status " << WEXITSTATUS(*status);
    }
    return ::testing::AssertionSuccess();
}

// Escape ends the program with status 0, and the terminal is as it was.
inline ::testing::AssertionResult endsOnEscape(PtySession& session) {
    session.type("\x1b");
    auto exited = exitedWith(session.waitForExit(), 0);
    if (!exited) return exited;
    return terminalRestored(session);
}

// Ended as the signal would have ended it, so the shell sees the usual status.
inline ::testing::AssertionResult endedBySignal(const std::optional<int>& status, int signal) {
    if (!status) return ::testing::AssertionFailure() << "still running at the deadline";
    if (!WIFSIGNALED(*status)) {
        return ::testing::AssertionFailure()
               << "exited with status " << (WIFEXITED(*status) ? WEXITSTATUS(*status) : -1);
    }
    if (WTERMSIG(*status) != signal) {
        return ::testing::AssertionFailure() << "ended by signal " << WTERMSIG(*status);
    }
    return ::testing::AssertionSuccess();
}

inline bool startsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace tavlik::e2e
