#pragma once
// The sound servers that the figures are measured with (bench/measure starts and stops them,
// scripts/private-pulse), and what reached one of them.
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tavlik::measure {

struct SoundServers {
    std::string direct;  // the folder of a private PulseAudio server as a desktop's (shared memory on); empty: none
    pid_t directPid = 0;
    std::string proxied;   // the folder of one with shared memory off, for the delaying proxy
    std::string pipewire;  // the folder of a private PipeWire server (its daemons' ids in DIR/pids); empty: none
};

inline std::string socketIn(const std::string& folder) { return folder + "/native"; }
inline std::string addressIn(const std::string& folder) { return "unix:" + socketIn(folder); }

// The game launched next finds the server at `address` and no other (PULSE_SERVER).
void useSoundServer(const std::string& address);

// Milliseconds of sound in samples [from, to) of a 48000 Hz recording.
double soundMilliseconds(const std::vector<std::int16_t>& samples, std::size_t from, std::size_t to);

}  // namespace tavlik::measure
