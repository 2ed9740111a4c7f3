#pragma once

namespace tavlik::web {

// What the note player did, as the page's script passes it from the game to the audio worklet.
enum class SoundEvent : int { Push = 0, Start = 1, Silence = 2 };

}  // namespace tavlik::web
