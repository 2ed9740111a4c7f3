#pragma once
#include <cstdint>

namespace tavlik::sound {

// A gap is the silent tail of a normal or staccato note; rests are sounding entries at 0 Hz.
enum class EntryKind : std::uint8_t { Sounding, Gap };

struct QueueEntry {
    EntryKind kind = EntryKind::Sounding;
    std::uint16_t ticks = 0;      // player ticks
    std::uint16_t frequency = 0;  // Hz; 0 is silence

    bool operator==(const QueueEntry&) const = default;
};

}  // namespace tavlik::sound
