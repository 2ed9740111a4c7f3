/*
 * Builds a new key through upperCase, leaving the original unchanged.
 */
#include "console/key.h"

#include "console/screen.h"

namespace tavlik::console {

Key Key::upperCased() const { return Key(upperCase(text_)); }

}  // namespace tavlik::console
