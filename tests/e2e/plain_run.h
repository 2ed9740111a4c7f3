#pragma once
// Runs the game binary with its standard streams wired to files, pipes or a terminal of our
// choosing, for the cases where the program must refuse to start.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace tavlik::e2e {

enum class Stream { Null, Pipe, Terminal };

struct PlainRunResult {
    std::optional<int> status;  // raw wait status; nothing if it had to be killed
    std::string standardOutput;
    std::string standardError;
    bool terminalStillSane = true;  // the line settings of the terminal stream, if there is one
};

PlainRunResult runWithStreams(const std::vector<std::string>& arguments, Stream input, Stream output,
                              std::chrono::milliseconds deadline);

}  // namespace tavlik::e2e
