// The help screen: shown on the normal screen from its top-left corner, in its colours, and left
// there when the program ends after a key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/pty_harness.h"
#include "e2e/session_checks.h"
#include "support/help_text.h"

namespace tavlik::e2e {
namespace {

using tavlik::testing::kHelpEmptyRows;
using tavlik::testing::kHelpFixedRows;
using tavlik::testing::kHelpFreeTextRows;

// The user's terminal as the shell leaves it: earlier output above, the cursor on the line
// below the command.
std::string usedTerminal() {
    std::string screen;
    for (int row = 1; row <= 24; ++row) {
        screen += "old output " + std::string(60, '#') + "\r\n";
    }
    return screen;
}

// Old output also below the cursor (after a program that moved the cursor up, or a resize).
std::string outputBelowTheCursor() {
    std::string screen;
    for (int row = 1; row <= 25; ++row) {
        screen += "\x1b[" + std::to_string(row) + ";1Hold output " + std::string(60, '#');
    }
    return screen + "\x1b[12;30H";
}

bool blankFrom(const PtySession& session, int row, int column) {
    for (int c = column; c < session.columns(); ++c) {
        if (session.cell(row, c).glyph != U' ') return false;
    }
    return true;
}

// Checks the text starting at `column` of a 0-based terminal row, glyphs and colours.
::testing::AssertionResult textAt(const PtySession& session, int row, int column, const std::string& text, int colour) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const TerminalCell cell = session.cell(row, column + static_cast<int>(i));
        if (cell.glyph != static_cast<char32_t>(text[i])) {
            return ::testing::AssertionFailure()
                   << "row " << row + 1 << ": expected \"" << text << "\", got \"" << session.rowText(row) << "\"";
        }
        if (text[i] != ' ' && cell.colour != colour) {
            return ::testing::AssertionFailure() << "row " << row + 1 << " column " << column + i + 1 << ": colour "
                                                 << cell.colour << ", expected " << colour;
        }
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult helpShown(const PtySession& session) {
    for (const auto& expected : kHelpFixedRows) {
        const int row = expected.row - 1;
        auto result = textAt(session, row, 0, std::string(expected.text), expected.colour);
        if (!result) return result;
        if (!blankFrom(session, row, static_cast<int>(expected.text.size()))) {
            return ::testing::AssertionFailure()
                   << "row " << expected.row << " goes on: \"" << session.rowText(row) << "\"";
        }
    }
    const std::string numLock(tavlik::testing::kHelpNumLockRow.substr(0, tavlik::testing::kHelpOnColumn - 1));
    auto numLockRow = textAt(session, 8, 0, numLock, kLightGreen);
    if (!numLockRow) return numLockRow;
    auto on = textAt(session, 8, static_cast<int>(numLock.size()), "ON", kYellow);
    if (!on) return on;
    if (!blankFrom(session, 8, static_cast<int>(numLock.size()) + 2)) {
        return ::testing::AssertionFailure() << "row 9 goes on: " << session.rowText(8);
    }
    for (int shownRow : kHelpFreeTextRows) {
        const int row = shownRow - 1;
        if (blankFrom(session, row, 0)) {
            return ::testing::AssertionFailure() << "row " << shownRow << " is empty";
        }
        for (int column = 0; column < session.columns(); ++column) {
            const TerminalCell cell = session.cell(row, column);
            if (cell.glyph != U' ' && cell.colour != kLightCyan) {
                return ::testing::AssertionFailure()
                       << "row " << shownRow << " column " << column + 1 << ": colour " << cell.colour;
            }
        }
    }
    // Below the help the row of the shell's next prompt is empty too.
    std::vector<int> emptyRows(kHelpEmptyRows.begin(), kHelpEmptyRows.end());
    emptyRows.push_back(24);
    for (int shownRow : emptyRows) {
        if (!blankFrom(session, shownRow - 1, 0)) {
            return ::testing::AssertionFailure()
                   << "row " << shownRow << " is not empty: \"" << session.rowText(shownRow - 1) << "\"";
        }
    }
    return ::testing::AssertionSuccess();
}

// The help page is one black panel whatever the terminal's own colours (the harness's are
// black on white): every cell of its rows, across all 80 columns, in black.
::testing::AssertionResult blackPanel(const PtySession& session) {
    constexpr int kHelpRows = 23;
    for (int row = 0; row < kHelpRows; ++row) {
        for (int column = 0; column < 80; ++column) {
            const int background = session.cell(row, column).background;
            if (background != 0) {
                return ::testing::AssertionFailure()
                       << "row " << row + 1 << " column " << column + 1 << ": background " << background;
            }
        }
    }
    return ::testing::AssertionSuccess();
}

void expectHelpUntilAKey(const std::vector<std::string>& arguments, const std::string& initialScreen) {
    PtySession session(arguments, initialScreen);
    const bool shown = session.waitUntil([&] { return bool(helpShown(session)); });
    ASSERT_TRUE(shown) << helpShown(session).message() << "\n" << session.screenDump();
    EXPECT_FALSE(session.alternateScreen());
    EXPECT_TRUE(blackPanel(session));

    session.type("x");
    EXPECT_TRUE(exitedWith(session.waitForExit(), 0));
    EXPECT_TRUE(helpShown(session)) << session.screenDump();
    EXPECT_TRUE(blackPanel(session)) << "after the program ended";
    EXPECT_TRUE(terminalRestored(session));
    // The shell's prompt comes below the help, not over it.
    EXPECT_GE(session.cursor().row, 23);
}

class HelpScreen : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(HelpScreen, StaysOnTheNormalScreenAfterAKey) { expectHelpUntilAKey(GetParam(), usedTerminal()); }

TEST(HelpScreenClears, OldOutputBelowTheCursor) { expectHelpUntilAKey({"/?"}, outputBelowTheCursor()); }

INSTANTIATE_TEST_SUITE_P(Switches, HelpScreen,
                         ::testing::Values(std::vector<std::string>{"/?"}, std::vector<std::string>{"-h"},
                                           std::vector<std::string>{"--help"},
                                           // "?" wins over the /D value that would overflow
                                           std::vector<std::string>{"/D3E6?"}, std::vector<std::string>{"/d50", "x?"}));

}  // namespace
}  // namespace tavlik::e2e
