#include "console/arrow_keys.h"

#include "console/pc_keys.h"

namespace tavlik::console {

std::string arrowKeyAsDigit(std::string key) {
    if (key == extendedText(kScanUp)) return "8";
    if (key == extendedText(kScanDown)) return "5";
    if (key == extendedText(kScanLeft)) return "4";
    if (key == extendedText(kScanRight)) return "6";
    if (key.size() != 1) return key;
    switch (key[0]) {
    case 'w':
    case 'W':
    case 'k':
    case 'K': return "8";
    case 's':
    case 'S':
    case 'j':
    case 'J': return "5";
    case 'a':
    case 'A':
    case 'h':
    case 'H': return "4";
    case 'd':
    case 'D':
    case 'l':
    case 'L': return "6";
    default: return key;
    }
}

}  // namespace tavlik::console
