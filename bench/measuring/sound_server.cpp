#include "sound_server.h"

#include <algorithm>
#include <cstdlib>

namespace tavlik::measure {

void useSoundServer(const std::string& address) {
    ::setenv("PULSE_SERVER", address.c_str(), 1);
    ::unsetenv("SDL_AUDIODRIVER");
}

double soundMilliseconds(const std::vector<std::int16_t>& samples, std::size_t from, std::size_t to) {
    to = std::min(to, samples.size());
    if (from >= to) return 0;
    // A square wave is never zero for long; silence is all zeros.
    const auto sounding =
        std::count_if(samples.begin() + static_cast<std::ptrdiff_t>(from),
                      samples.begin() + static_cast<std::ptrdiff_t>(to), [](auto s) { return s != 0; });
    return static_cast<double>(sounding) / 48.0;
}

}  // namespace tavlik::measure
