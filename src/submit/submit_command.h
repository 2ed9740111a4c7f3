#pragma once
#include <string>
#include <vector>

namespace tavlik::submit {

// `tavlik --submit [N] --server URL --name NAME`: sends one recorded game (the one
// `--replay [N]` plays) to a hall of fame server, with the name's token when the records
// folder holds one, and keeps the token a newly claimed name gets. Returns the exit status.
int submitCommand(const std::vector<std::string>& arguments);

}  // namespace tavlik::submit
