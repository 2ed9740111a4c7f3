#pragma once

namespace tavlik::sound {

enum class Articulation { Normal, Legato, Staccato };
enum class PlayMode { Foreground, Background };

// What a music string can change; kept from request to request until resetSound.
struct MusicSettings {
    int tempo = 120;  // quarter notes per minute, 32..255
    int length = 4;   // default note length, 1..64 (4 = quarter)
    int octave = 4;   // 0..6
    Articulation articulation = Articulation::Normal;
    PlayMode mode = PlayMode::Foreground;

    bool operator==(const MusicSettings&) const = default;
};

}  // namespace tavlik::sound
