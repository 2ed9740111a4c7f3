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

struct Row {
    Figure figure;
    const char* name;
    const char* unit;
    int decimals;
    const char* goal;
};

constexpr std::array kTable = {
    Row{Figure::Launch, "launch to first complete screen", "ms", 1, "≤ 50 ms, with or without a sound card"},
    Row{Figure::KeyToScreen, "key to screen (the `@` on its new cell), /D100", "ms", 1, ""},
    Row{Figure::EscapeToExit, "Escape to exit, /D100", "ms", 1, ""},
    Row{Figure::PlayCpu, "CPU in play, /D100", "%", 3, ""},
    Row{Figure::GameOverCpu, "CPU at G O T C H A", "%", 3, "≤ 0.5 %"},
    Row{Figure::PlayAgainCpu, "CPU at Play Again?", "%", 3, "≤ 0.05 %"},
    Row{Figure::HelpCpu, "CPU at the help screen's key wait", "%", 3, ""},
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
};

std::string firstLineValue(const std::string& path, const std::string& key) {
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with(key)) {
            const auto colon = line.find(':');
            if (colon == std::string::npos) continue;
            const auto text = line.find_first_not_of(" \t", colon + 1);
            return text == std::string::npos ? "" : line.substr(text);
        }
    }
    return "";
}

std::string soundCard() {
    std::ifstream cards("/proc/asound/cards");
    std::string first;
    if (!std::getline(cards, first) || first.find("no soundcards") != std::string::npos) {
        return "no sound card";
    }
    return "a sound card";
}

std::string formatted(double value, int decimals, const char* unit) {
    std::array<char, 64> text{};
    std::snprintf(text.data(), text.size(), "%.*f", decimals, value);
    std::string out = text.data();
    if (*unit) out += std::string(" ") + unit;
    return out;
}

}  // namespace

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

std::string machineDescription() {
    std::string cpu = firstLineValue("/proc/cpuinfo", "model name");
    if (cpu.empty()) cpu = "unknown CPU";
    utsname system{};
    uname(&system);
    return cpu + ", " + std::to_string(std::thread::hardware_concurrency()) + " cores, " + system.sysname + " " +
           system.release + ", " + soundCard();
}

void printReport(std::ostream& out, const std::string& binary, const std::vector<RunFigures>& runs) {
    out << "`" << binary << "` in an " << kColumns << " × " << kRows
        << " pseudo-terminal (TERM=xterm-256color), median of " << runs.size() << (runs.size() == 1 ? " run" : " runs")
        << "\n"
        << "Machine: " << machineDescription() << "\n\n"
        << "| figure | median | range | goal |\n|---|---:|---:|---|\n";
    for (const Row& row : kTable) {
        std::vector<double> values;
        for (const RunFigures& run : runs) {
            if (const auto found = run.find(row.figure); found != run.end()) values.push_back(found->second);
        }
        std::string shown = "n/a";
        std::string range;
        if (!values.empty()) {
            shown = formatted(median(values), row.decimals, row.unit);
            if (values.size() < runs.size()) {
                shown += " (" + std::to_string(values.size()) + " of " + std::to_string(runs.size()) + " runs)";
            }
            const auto [least, most] = std::minmax_element(values.begin(), values.end());
            range = formatted(*least, row.decimals, "") + " – " + formatted(*most, row.decimals, "");
        }
        out << "| " << row.name << " | " << shown << " | " << range << " | " << row.goal << " |\n";
    }
}

}  // namespace tavlik::measure
