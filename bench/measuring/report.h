#pragma once
// The table of medians, in Markdown, headed by the machine it was measured on.
#include <ostream>
#include <string>
#include <vector>

#include "figures.h"

namespace tavlik::measure {

double median(std::vector<double> values);

// "CPU model, N cores, kernel, sound card or none".
std::string machineDescription();

void printReport(std::ostream& out, const std::string& binary, const std::vector<RunFigures>& runs);

}  // namespace tavlik::measure
