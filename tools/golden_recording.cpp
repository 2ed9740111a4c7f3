// golden_recording: the recording of the game a golden script plays, ended by Escape where the
// script stops (or at the first poll of level LEVEL), as the terminal would have recorded it;
// with --link PAGE, its link instead, and the link's length on standard error.
//
//   golden_recording SCRIPT [LEVEL] [--link PAGE]
//
// It gives the tests and the page's tests real games to replay, and the figures for links.
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

#include "recorded_games.h"
#include "records/system/recording_link.h"
#include "script/runner_script.h"
#include "tool_files.h"

namespace {

using namespace tavlik;

constexpr const char* kTool = "golden_recording";

int usage() {
    std::cerr << "usage: golden_recording SCRIPT [LEVEL] [--link PAGE]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    std::optional<std::uint64_t> level;
    std::optional<std::string> page;
    for (int i = 2; i < argc; ++i) {
        const std::string word = argv[i];
        std::uint64_t value = 0;
        if (word == "--link" && i + 1 < argc) {
            page = argv[++i];
        } else if (std::from_chars(word.data(), word.data() + word.size(), value).ptr == word.data() + word.size() &&
                   !word.empty() && value > 0) {
            level = value;
        } else {
            return usage();
        }
    }
    try {
        std::istringstream lines(tools::readFileOrExit(kTool, argv[1]));
        const script::Script golden = script::readScript(lines, std::filesystem::path(argv[1]).parent_path());
        if (!golden.mazesFile.empty() || !golden.sets.empty()) {
            std::cerr << "golden_recording: a game with its own mazes or changed fields is no game a player plays\n";
            return 2;
        }
        const auto recordings = tools::recordGoldenGame(golden, level.value_or(golden.endLevel));
        if (recordings.empty()) {
            std::cerr << "golden_recording: the game did not end\n";
            return 1;
        }
        if (page) {
            const std::string link = records::recordingLink(*page, recordings.front());
            std::printf("%s\n", link.c_str());
            std::cerr << "link: " << link.size() << " characters, the recording " << recordings.front().size()
                      << " bytes\n";
        } else {
            std::fputs(recordings.front().c_str(), stdout);
        }
        return 0;
    } catch (const script::ScriptError& error) {
        std::cerr << "golden_recording: " << error.what() << "\n";
        return 2;
    }
}
