#pragma once
#include "console/key.h"

namespace tavlik::console {

// With the --arrows switch, today's steering keys become the game's own before the game reads
// them: the arrow keys (the keypad's too, with Num Lock off), W A S D and H J K L in either
// case give 8, 5, 4 and 6. Every other key is left as it was typed.
Key arrowKeyAsDigit(Key key);

}  // namespace tavlik::console
