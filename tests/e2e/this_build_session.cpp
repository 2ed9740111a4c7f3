// The end-to-end tests run the game binary of this build; CMake gives its path.
#include "e2e/pty_harness.h"

#include "e2e/test_clock.h"
#include "support/start_up_time.h"

namespace tavlik::e2e {
namespace {

// Both ways of starting a session below get their Launch here, so the binary's path and the field
// assignments stay in one place.
Launch thisBuild(const std::vector<std::string>& arguments, const std::string& initialScreen, int rows, int columns,
                 const std::string& term, const std::vector<int>& ignoredAtStart) {
    Launch launch(TAVLIK_BINARY, arguments);
    launch.initialScreen = initialScreen;
    launch.rows = rows;
    launch.columns = columns;
    launch.term = term;
    launch.ignoredAtStart = ignoredAtStart;
    return launch;
}

}  // namespace

// Builds the Launch first and delegates to the constructor that takes one.
PtySession::PtySession(const std::vector<std::string>& arguments, const std::string& initialScreen, int rows,
                       int columns, const std::string& term, const std::vector<int>& ignoredAtStart)
    : PtySession(thisBuild(arguments, initialScreen, rows, columns, term, ignoredAtStart)) {}

Launch PtySession::onTheTestClock(const std::vector<std::string>& arguments, const std::string& initialScreen) {
    // A standard window of 25 rows by 80 columns with no signals ignored; a test that needs
    // otherwise changes the returned Launch before constructing its session from it.
    Launch launch = thisBuild(arguments, initialScreen, 25, 80, "xterm-256color", {});
    // Only this path adds the clock variable; the constructor above does not.
    launch.environment.emplace_back(support::kTestClockVariable, kTestClock);
    return launch;
}

}  // namespace tavlik::e2e
