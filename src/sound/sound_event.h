#pragma once
#include <cstdint>

#include "sound/queue_entry.h"

namespace tavlik::sound {

// What the game's player did, as an audio output learns it. The numbers are the page's too
// (web/page.js reads them from the game's module).
enum class SoundEvent : int { Push = 0, Start = 1, Silence = 2 };

// One event of the player, stamped with the tick at which the player did it.
struct StampedEvent {
    std::int64_t tick = 0;
    SoundEvent event = SoundEvent::Push;
    QueueEntry entry{};  // for a push
};

}  // namespace tavlik::sound
