#pragma once
#include <string_view>

#include "sound/music_settings.h"
#include "sound/player_port.h"

namespace tavlik::sound {

// Reads a music string from left to right, changing `settings` and queueing notes through
// `port` as each command is read. Returns true when it queued any entry. A command, note or
// number it does not accept is the fatal error "Illegal function call".
bool readMusicString(std::string_view text, MusicSettings& settings, PlayerPort& port);

}  // namespace tavlik::sound
