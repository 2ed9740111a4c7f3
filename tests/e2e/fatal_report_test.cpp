// A bad /D number stops the program at start-up with a report, and one key after it ends the
// program with the terminal as it was.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <ostream>
#include <string>

#include "e2e/pty_harness.h"
#include "e2e/session_checks.h"

namespace tavlik::e2e {
namespace {

struct FatalCase {
    std::string name;
    std::string argument;
    std::string message;
};

void PrintTo(const FatalCase& tested, std::ostream* out) { *out << tested.name; }

// The row that starts with the message and goes on, on the same line, to say where; -1 if none.
int reportRow(const PtySession& session, const std::string& message) {
    for (int row = 0; row < session.rows(); ++row) {
        const std::string text = session.rowText(row);
        if (startsWith(text, message) && text.find_first_not_of(' ', message.size()) != std::string::npos) {
            return row;
        }
    }
    return -1;
}

bool reportShown(const PtySession& session, const std::string& message) {
    const int row = reportRow(session, message);
    return row >= 0 && row + 2 < session.rows() &&
           startsWith(session.rowText(row + 2), "Hit any key to return to system");
}

class FatalReport : public ::testing::TestWithParam<FatalCase> {};

TEST_P(FatalReport, ShowsTheMessageAndEndsAfterAKey) {
    const FatalCase& fatal = GetParam();
    PtySession session({fatal.argument});
    ASSERT_TRUE(session.waitUntil([&] { return reportShown(session, fatal.message); })) << session.screenDump();
    EXPECT_FALSE(session.alternateScreen());

    // The keyboard is emptied a moment after the report, so a key typed in that moment is
    // dropped; type again until the program takes one.
    std::optional<int> status;
    for (int attempt = 0; attempt < 10 && !status; ++attempt) {
        session.type("k");
        status = session.waitForExit(1s);
    }
    ASSERT_TRUE(status.has_value()) << "no key ended the program\n" << session.screenDump();
    EXPECT_TRUE(WIFEXITED(*status));
    EXPECT_TRUE(terminalRestored(session));
}

INSTANTIATE_TEST_SUITE_P(BadDelays, FatalReport,
                         ::testing::Values(FatalCase{"DelayBeyond32Bits", "/D3E6", "Overflow"},
                                           FatalCase{"NumberBeyondADouble", "/D1E999", "Overflow"},
                                           FatalCase{"PercentAfterAFraction", "/D1.5%", "Type mismatch"}),
                         [](const auto& tested) { return tested.param.name; });

}  // namespace
}  // namespace tavlik::e2e
