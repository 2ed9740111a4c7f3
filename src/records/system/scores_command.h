#pragma once

namespace tavlik::records {

// `tavlik --scores`: prints the hall of fame to standard output, no terminal needed. Returns
// the exit status: 0, or 1 (with the reason on standard error) when the table cannot be read.
int showScores();

}  // namespace tavlik::records
