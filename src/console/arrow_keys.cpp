/*
 * Turns a steering key into the game's digit key, trying the arrow keys first and then single
 * letters.
 */
#include "console/arrow_keys.h"

namespace tavlik::console {

Key arrowKeyAsDigit(Key key) {
    if (key == keys::kArrowUp) return keys::kUp;
    if (key == keys::kArrowDown) return keys::kDown;
    if (key == keys::kArrowLeft) return keys::kLeft;
    if (key == keys::kArrowRight) return keys::kRight;
    // An empty or two-character key leaves here unchanged, so index 0 below exists and is the
    // whole key.
    if (key.text().size() != 1) return key;
    switch (key.text()[0]) {
    case 'w':
    case 'W':
    case 'k':
    case 'K': return keys::kUp;
    case 's':
    case 'S':
    case 'j':
    case 'J': return keys::kDown;
    case 'a':
    case 'A':
    case 'h':
    case 'H': return keys::kLeft;
    case 'd':
    case 'D':
    case 'l':
    case 'L': return keys::kRight;
    default: return key;
    }
}

}  // namespace tavlik::console
