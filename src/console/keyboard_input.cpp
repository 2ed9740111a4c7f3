/*
 * Runs the decoder with a sink that queues each finished key in the buffer.
 */
#include "console/keyboard_input.h"

namespace tavlik::console {

void KeyboardInput::feed(std::string_view bytes, TimePoint now) { decoder_.feed(bytes, now, toBuffer()); }

void KeyboardInput::feedWholeKey(std::string_view bytes, TimePoint now) {
    feed(bytes, now);
    // Dated 40 ms ahead, so the pause counts as over without waiting.
    expire(now + kEscapeWait);
}

void KeyboardInput::expire(TimePoint now) { decoder_.expire(now, toBuffer()); }

}  // namespace tavlik::console
