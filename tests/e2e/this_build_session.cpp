// The end-to-end tests run the game binary of this build; CMake gives its path.
#include "e2e/pty_harness.h"

namespace tavlik::e2e {
namespace {

Launch thisBuild(const std::vector<std::string>& arguments, const std::string& initialScreen,
                 int rows, int columns, const std::string& term) {
    Launch launch(TAVLIK_BINARY, arguments);
    launch.initialScreen = initialScreen;
    launch.rows = rows;
    launch.columns = columns;
    launch.term = term;
    return launch;
}

}  // namespace

PtySession::PtySession(const std::vector<std::string>& arguments, const std::string& initialScreen,
                       int rows, int columns, const std::string& term)
    : PtySession(thisBuild(arguments, initialScreen, rows, columns, term)) {}

}  // namespace tavlik::e2e
