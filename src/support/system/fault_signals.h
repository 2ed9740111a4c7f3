#pragma once
#include <array>
#include <csignal>

namespace tavlik::support {

// The signals a fault of the program itself raises, on the thread that caused it: every thread
// must leave them deliverable, and their handler gives the terminal back on the way out.
inline constexpr std::array<int, 7> kFaultSignals{SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP, SIGSYS};

}  // namespace tavlik::support
