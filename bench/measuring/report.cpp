/*
 * Turns the figures gathered per run into one Markdown table, with a paragraph above it on the
 * machine and the servers. printReport walks a fixed table of rows and, for each of the three
 * modes, has the values of that row's figure collected over the runs, reduced to a median and a
 * range, and printed as two neighbouring cells. A figure that a run did not yield is simply absent
 * from its map, so gaps show up as a smaller count or as "n/a", not as zeros. The machine's
 * description is read afresh from /proc and uname.
 */
#include "report.h"

#include <sys/utsname.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <thread>

#include "sessions.h"

namespace tavlik::measure {
namespace {

// One line of the report: which figure to look up and how to print it.
struct Row {
    Figure figure;
    const char* name;
    // Empty for plain counts and rates; formatted() then leaves out the space as well.
    const char* unit;
    int decimals;
    // Text for the last column only: no value is compared with it. A "|" in it would split the
    // Markdown cell.
    const char* goal;
};

// The order here is the order printed, and the array's size follows from the rows. A Figure
// without a row is measured but does not appear.
constexpr std::array kTable = {
    Row{Figure::Launch, "launch to first complete screen", "ms", 1, "≤ 50 ms, with or without a sound card"},
    Row{Figure::KeyToScreen, "key to screen (the `@` on its new cell), /D100", "ms", 1, ""},
    Row{Figure::EscapeToExit, "Escape to exit, /D100", "ms", 1, ""},
    Row{Figure::PlayCpu, "CPU in play, /D100", "%", 3, "with a server ≤ 0.3 % and ≤ without + 0.15"},
    Row{Figure::GameOverCpu, "CPU at G O T C H A", "%", 3, "≤ 0.5 %"},
    Row{Figure::PlayAgainCpu, "CPU at Play Again?", "%", 3, "≤ 0.05 %"},
    Row{Figure::HelpCpu, "CPU at the help screen's key wait", "%", 3, "≤ 0.05 %"},
    Row{Figure::PlayWakeups, "wake-ups/s in play", "", 1, ""},
    Row{Figure::GameOverWakeups, "wake-ups/s at G O T C H A", "", 1, ""},
    Row{Figure::PlayAgainWakeups, "wake-ups/s at Play Again?", "", 1, ""},
    Row{Figure::HelpWakeups, "wake-ups/s at the help screen's key wait", "", 1, ""},
    Row{Figure::PlayBytes, "bytes/s to the terminal in play", "", 0, ""},
    Row{Figure::PlayWrites, "writes/s to the terminal in play", "", 1, ""},
    Row{Figure::GameOverBytes, "bytes/s to the terminal at G O T C H A", "", 0, ""},
    Row{Figure::GameOverWrites, "writes/s to the terminal at G O T C H A", "", 1, ""},
    Row{Figure::GameOverBytesPerWrite, "bytes per write at G O T C H A", "", 0, "only the changed row sent"},
    Row{Figure::WindowQueries, "window-size queries/s in play", "", 1, "0: asked only after SIGWINCH or a continue"},
    Row{Figure::PeakMemory, "peak RSS (VmHWM)", "MiB", 1, ""},
    Row{Figure::PrivateMemory, "private RSS (Private_Clean + Private_Dirty)", "MiB", 1, ""},
    Row{Figure::Threads, "threads of the game in play", "", 0, ""},
    Row{Figure::ServerPlayCpu, "sound server's CPU in play, /D100", "%", 3, "≤ 0.5 %"},
    Row{Figure::ServerPlayWakeups, "sound server's wake-ups/s in play", "", 1, ""},
    Row{Figure::ServerGameOverCpu, "sound server's CPU at G O T C H A", "%", 3, "≤ 1 %"},
    Row{Figure::ServerGameOverWakeups, "sound server's wake-ups/s at G O T C H A", "", 1, ""},
    Row{Figure::ServerPlayAgainCpu, "sound server's CPU at Play Again?", "%", 3, "≤ 1 %"},
    Row{Figure::ServerPlayAgainWakeups, "sound server's wake-ups/s at Play Again?", "", 1, ""},
    Row{Figure::ServerHelpCpu, "sound server's CPU at the help screen", "%", 3, "≤ 0.2 % (no stream opened)"},
    Row{Figure::ServerHelpWakeups, "sound server's wake-ups/s at the help screen", "", 1, ""},
    Row{Figure::FrameToNote, "frame to its note on the monitor (the first dot's blip), /D100", "ms", 1,
        "≤ 100 ms, the same for every note"},
    Row{Figure::IntroHeardLate, "sound heard before play, connections answered 0.7 s late", "ms", 0,
        "the intro sweep heard"},
    Row{Figure::DotsHeardLater, "sound heard steering at 7 s, connections answered 2.5 s late", "ms", 0,
        "the dots eaten heard"},
};

std::string firstLineValue(const std::string& path, const std::string& key) {
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with(key)) {
            const auto colon = line.find(':');
            if (colon == std::string::npos) continue;
            const auto text = line.find_first_not_of(" \t", colon + 1);
            // A key with nothing but blanks after its colon counts as found, with an empty value.
            return text == std::string::npos ? "" : line.substr(text);
        }
    }
    return "";
}

std::string soundCard() {
    std::ifstream cards("/proc/asound/cards");
    std::string first;
    // An unreadable or empty list fails the getline and counts as no card, too.
    if (!std::getline(cards, first) || first.find("no soundcards") != std::string::npos) {
        return "no sound card";
    }
    return "a sound card";
}

// formatted(12.34, 1, "ms") gives "12.3 ms".
std::string formatted(double value, int decimals, const char* unit) {
    std::array<char, 64> text{};
    std::snprintf(text.data(), text.size(), "%.*f", decimals, value);
    std::string out = text.data();
    if (*unit) out += std::string(" ") + unit;
    return out;
}

}  // namespace

// Takes its own copy to sort, so the caller's order stays as it was.
double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    // An even count has no middle value: 3, 4, 5, 9 has middle = 2 and gives (4 + 5) / 2 = 4.5.
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

std::string machineDescription() {
    std::string cpu = firstLineValue("/proc/cpuinfo", "model name");
    if (cpu.empty()) cpu = "unknown CPU";
    // Zeroed first, so the names read as empty strings should uname fail.
    utsname system{};
    uname(&system);
    return cpu + ", " + std::to_string(std::thread::hardware_concurrency()) + " cores, " + system.sysname + " " +
           system.release + ", " + soundCard();
}

namespace {

// "median (k of n runs) | least – most" of one figure over the runs of one mode.
std::string cells(const Row& row, const std::vector<RunFigures>& runs) {
    std::vector<double> values;
    for (const RunFigures& run : runs) {
        // Runs without this figure are skipped, so they do not pull the median towards 0.
        if (const auto found = run.find(row.figure); found != run.end()) values.push_back(found->second);
    }
    // Still two cells, the second empty: without the bar the later columns would shift left.
    if (values.empty()) return "n/a | ";
    std::string shown = formatted(median(values), row.decimals, row.unit);
    // Says how many runs the median rests on when some lack the figure, such as "12.3 ms (7 of 8
    // runs)".
    if (values.size() < runs.size()) {
        shown += " (" + std::to_string(values.size()) + " of " + std::to_string(runs.size()) + " runs)";
    }
    const auto [least, most] = std::minmax_element(values.begin(), values.end());
    // The range goes without the unit, which the median beside it already carries.
    return shown + " | " + formatted(*least, row.decimals, "") + " – " + formatted(*most, row.decimals, "");
}

}  // namespace

void printReport(std::ostream& out, const std::string& binary, const Runs& runs) {
    // Static because runsOf hands out a reference to it; a mode that was not measured then reads
    // as one with zero runs.
    static const std::vector<RunFigures> kNone;
    const auto runsOf = [&](Mode mode) -> const std::vector<RunFigures>& {
        const auto found = runs.find(mode);
        return found == runs.end() ? kNone : found->second;
    };
    // The heading's count is that of the runs without a server; cells() compares with each mode's
    // own number of runs.
    const std::size_t count = runsOf(Mode::NoServer).size();
    out << "`" << binary << "` in an " << kColumns << " × " << kRows
        << " pseudo-terminal (TERM=xterm-256color), median of " << count << (count == 1 ? " run" : " runs") << "\n"
        << "Machine: " << machineDescription() << "\n"
        << "No server: no sound server to be found. PulseAudio, PipeWire: a private server of each with a\n"
        << "null sink (scripts/private-pulse, scripts/private-pipewire; PipeWire's CPU and wake-ups are\n"
        << "pipewire's, wireplumber's and pipewire-pulse's together)"
        << (runsOf(Mode::Server).empty() ? "; PulseAudio not measured: it is not installed" : "")
        << (runsOf(Mode::PipeWire).empty() ? "; PipeWire not measured: it is not installed" : "") << ".\n\n"
        << "| figure | no server | range | PulseAudio | range | PipeWire | range | goal |\n"
        << "|---|---:|---:|---:|---:|---:|---:|---|\n";
    for (const Row& row : kTable) {
        // Name, three pairs from cells() and the goal make the eight columns of the header; a
        // change to one needs the other changed.
        out << "| " << row.name << " | " << cells(row, runsOf(Mode::NoServer)) << " | "
            << cells(row, runsOf(Mode::Server)) << " | " << cells(row, runsOf(Mode::PipeWire)) << " | " << row.goal
            << " |\n";
    }
}

}  // namespace tavlik::measure
