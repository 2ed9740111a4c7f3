// Measures the game binary from the outside, as a user's terminal sees it, and prints one table
// of medians over several runs. Each run is four sessions in a pseudo-terminal (sessions.h):
// play and steering at /D100, a game lost on purpose at /D1, and the help screen; once with no
// sound server at all, and once more with a private PulseAudio server (bench/measure starts
// it), where the server's own figures and the sound that reaches a server answering late are
// measured too. Each figure's method is written where it is measured (sessions.cpp,
// proc_stats.h, window_queries.h).
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "report.h"
#include "sessions.h"

namespace {

using namespace std::chrono_literals;
using tavlik::measure::RunFigures;
using tavlik::measure::Settings;

constexpr const char* kUsage =
    "usage: bench/measure [--runs N] [--quick] [BINARY]\n"
    "Runs BINARY (default: the tavlik beside this program, build/bench/tavlik) in an\n"
    "80 x 25 pseudo-terminal and prints a Markdown table of medians over N runs (default 5,\n"
    "about four minutes): launch to first complete screen, CPU, wake-ups, bytes and writes\n"
    "to the terminal in play, at \"G O T C H A\", at \"Play Again?\" and at the help screen,\n"
    "memory, key-to-screen latency and Escape to exit, without a sound server and, when\n"
    "bench/measure has started private ones, with one (twice as long).\n"
    "  --runs N   N runs\n"
    "  --quick    one run with shorter windows (about half a minute)\n"
    "  --server DIR PID --late-server DIR\n"
    "             the private PulseAudio servers scripts/private-pulse runs in DIR (bench/measure\n"
    "             passes them): one as a desktop's, with its process id, and one without shared\n"
    "             memory for the proxy that answers connections late\n"
    "  --pipewire DIR\n"
    "             the private PipeWire server scripts/private-pipewire runs in DIR (its daemons'\n"
    "             process ids in DIR/pids)\n";

// What the command line gives. `settings` is only a template: main copies it for each mode of each
// run and fills in the server fields there, so one mode's values never reach the next.
struct Options {
    Settings settings;
    int runs = 5;
};

using tavlik::measure::Mode;

// The link /proc/self/exe names the running executable, so the default does not depend on the
// directory the program was started from. If the link cannot be read, the bare name is left, which
// the access check in parse looks up in the current directory, not along PATH.
std::string binaryBesideThisProgram() {
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? "tavlik" : (self.parent_path() / "tavlik").string();
}

// Reads process ids separated by white space until the first thing that is not a number. A file
// that cannot be opened gives an empty list, not an error.
std::vector<pid_t> pipewireDaemons(const std::string& folder) {
    std::vector<pid_t> pids;
    std::ifstream listed(folder + "/pids");
    for (pid_t pid = 0; listed >> pid;) pids.push_back(pid);
    return pids;
}

// Being [[noreturn]], it lets callers go on as if their check had passed. The usage goes to stderr
// with exit status 2, while --help prints the same text to stdout and exits with 0.
[[noreturn]] void usageError(const std::string& problem) {
    std::cerr << "measure: " << problem << "\n" << kUsage;
    std::exit(2);
}

// A whole decimal number of at least 1, or a usage error that names `option`.
int positiveNumber(std::string_view text, const std::string& option) {
    int value = 0;
    // from_chars takes neither leading spaces nor a plus sign and reports overflow as an error. It
    // stops without one at the first character that does not fit: for "12x" it gives 12 with `end`
    // at the x, so `end` must be compared with the end of the text as well.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 1) {
        usageError(option + " needs a number of at least 1");
    }
    return value;
}

// Arguments are taken from left to right and a later one overrides an earlier one. An option with
// too few values after it fails the bounds test in its condition and, as it begins with a dash,
// ends in the unknown-option error.
Options parse(int argc, char** argv) {
    Options options;
    options.settings.binary = binaryBesideThisProgram();
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            std::cout << kUsage;
            std::exit(0);
        } else if (argument == "--quick") {
            // Sets the run count as well as the windows, so order matters: `--quick --runs 3`
            // makes three short runs, `--runs 3 --quick` just one.
            options.runs = 1;
            options.settings.playLength = 5s;
            options.settings.waitLength = 3s;
        } else if (argument == "--server" && i + 2 < argc) {
            // Each ++i consumes one value, so the loop's own ++i then moves on to the next option.
            // The folder has to be read before the process id.
            options.settings.servers.direct = argv[++i];
            options.settings.servers.directPid = positiveNumber(argv[++i], "--server's process id");
        } else if (argument == "--pipewire" && i + 1 < argc) {
            options.settings.servers.pipewire = argv[++i];
        } else if (argument == "--late-server" && i + 1 < argc) {
            options.settings.servers.proxied = argv[++i];
        } else if (argument == "--runs" && i + 1 < argc) {
            options.runs = positiveNumber(argv[++i], "--runs");
        } else if (!argument.starts_with("-")) {
            options.settings.binary = argument;
        } else {
            usageError("unknown option " + argument);
        }
    }
    // Checked once, after the whole line is read, so that it applies to the binary finally chosen,
    // and a wrong path is reported before any session starts.
    if (access(options.settings.binary.c_str(), X_OK) != 0) {
        usageError("no game binary at " + options.settings.binary + " (make build makes one)");
    }
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = parse(argc, argv);
    struct Session {
        const char* name;
        std::function<void(const Settings&, RunFigures&)> measure;
        // True for a session that runs only in Mode::Server, and there only when a --late-server
        // folder was given; Mode::PipeWire skips it too.
        bool serverOnly;
    };
    const std::vector<Session> sessions = {{"play", tavlik::measure::measurePlay, false},
                                           {"steering", tavlik::measure::measureSteering, false},
                                           {"game over", tavlik::measure::measureGameOver, false},
                                           {"help", tavlik::measure::measureHelp, false},
                                           {"late server", tavlik::measure::measureLateServer, true}};
    // The run without a server is always made and comes first; each server folder given adds one
    // more pass over the sessions to every run.
    std::vector<Mode> modes = {Mode::NoServer};
    if (!options.settings.servers.direct.empty()) modes.push_back(Mode::Server);
    if (!options.settings.servers.pipewire.empty()) modes.push_back(Mode::PipeWire);
    // Progress goes to stderr, and only when that is a terminal, so the carriage returns stay out
    // of logs and the report on stdout can be redirected by itself.
    const bool showProgress = isatty(STDERR_FILENO) != 0;
    tavlik::measure::Runs runs;
    for (int run = 1; run <= options.runs; ++run) {
        for (const Mode mode : modes) {
            Settings settings = options.settings;
            // These three fields depend on the mode. Without a server the folder and process id
            // are still filled from the PulseAudio settings, possibly with their defaults, so
            // withServer is what tells whether they count.
            settings.withServer = mode != Mode::NoServer;
            settings.serverFolder = mode == Mode::PipeWire ? settings.servers.pipewire : settings.servers.direct;
            settings.serverPids = mode == Mode::PipeWire ? pipewireDaemons(settings.servers.pipewire)
                                                         : std::vector<pid_t>{settings.servers.directPid};
            // One map for all sessions of this run and mode: each session adds its figures to
            // those of the sessions before it.
            RunFigures figures;
            for (const Session& session : sessions) {
                if (session.serverOnly && (mode != Mode::Server || settings.servers.proxied.empty())) continue;
                if (showProgress) {
                    // The carriage return rewrites the same line, and the trailing spaces cover
                    // the rest of a longer name: "help" after "game over" is five characters
                    // shorter, and six spaces follow it.
                    std::cerr << "\rrun " << run << " of " << options.runs
                              << (mode == Mode::Server     ? ", PulseAudio"
                                  : mode == Mode::PipeWire ? ", PipeWire"
                                                           : "")
                              << ": " << session.name << "      " << std::flush;
                }
                // A session that throws costs only its own remaining figures: the failure is
                // printed, and the next session goes on with the same map.
                try {
                    session.measure(settings, figures);
                } catch (const std::exception& failure) {
                    std::cerr << (showProgress ? "\n" : "") << "run " << run << ", " << session.name << ": "
                              << failure.what() << "\n";
                }
            }
            // Added even when sessions failed or were skipped, so a figure may be absent from some
            // of a mode's entries, and readers of `runs` cannot count on finding each one.
            runs[mode].push_back(figures);
        }
    }
    // Blanks the progress line before the report. Fifty columns are enough: "run 1 of 5,
    // PulseAudio: late server" with its six spaces takes 41.
    if (showProgress) std::cerr << "\r" << std::string(50, ' ') << "\r";
    tavlik::measure::printReport(std::cout, options.settings.binary, runs);
}
