#pragma once
// The table of medians, in Markdown, headed by the machine it was measured on.
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "figures.h"

namespace tavlik::measure {

double median(std::vector<double> values);

// "CPU model, N cores, kernel, sound card or none".
std::string machineDescription();

// No sound server at all; a private PulseAudio server; a private PipeWire one.
enum class Mode { NoServer, Server, PipeWire };
using Runs = std::map<Mode, std::vector<RunFigures>>;

void printReport(std::ostream& out, const std::string& binary, const Runs& runs);

}  // namespace tavlik::measure
