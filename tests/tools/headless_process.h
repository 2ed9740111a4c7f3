#pragma once
// Runs the headless runner on a script as its own process and collects what it printed.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace tavlik::testing {

struct HeadlessRun {
    int status = -1;  // the exit status; 124 when the runner was stopped for taking too long
    std::string out;
    std::string err;
};

inline std::string readWhole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A runner that hangs is stopped after `timeoutSeconds`, far beyond any run here, so a hang
// fails the test instead of holding the suite up.
inline HeadlessRun runHeadless(const std::filesystem::path& script, int timeoutSeconds = 600) {
    const auto base = std::filesystem::temp_directory_path() / ("tavlik_headless_" + std::to_string(getpid()));
    const std::string out = base.string() + ".out";
    const std::string err = base.string() + ".err";
    const std::string command = "timeout " + std::to_string(timeoutSeconds) + " '" + TAVLIK_BINARY_DIR +
                                "/tavlik_headless' '" + script.string() + "' >'" + out + "' 2>'" + err + "'";
    // The shell only runs the build's own binary on the test's files, all quoted.
    const int raw = std::system(command.c_str());  // NOLINT(cert-env33-c)
    HeadlessRun run{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readWhole(out), readWhole(err)};
    std::filesystem::remove(out);
    std::filesystem::remove(err);
    return run;
}

}  // namespace tavlik::testing
