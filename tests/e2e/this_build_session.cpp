// The end-to-end tests run the game binary of this build; CMake gives its path.
#include "e2e/pty_harness.h"

namespace tavlik::e2e {
namespace {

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

PtySession::PtySession(const std::vector<std::string>& arguments, const std::string& initialScreen, int rows,
                       int columns, const std::string& term, const std::vector<int>& ignoredAtStart)
    : PtySession(thisBuild(arguments, initialScreen, rows, columns, term, ignoredAtStart)) {}

}  // namespace tavlik::e2e
