/*
 * Checks a name rule by rule and answers with the first one it breaks.
 */
#include "server/player_name.h"

namespace tavlik::server {

std::string nameFault(std::string_view name) {
    if (name.empty()) return "a name is needed";
    if (name.size() > kLongestName) return "a name has at most " + std::to_string(kLongestName) + " characters";
    for (const char c : name) {
        // Bytes from 0x80 up are refused whether char is signed or not.
        if (c < 0x20 || c > 0x7e) return "a name holds only printable ASCII characters";
    }
    if (name.front() == ' ' || name.back() == ' ') return "a name neither begins nor ends with a blank";
    return {};
}

}  // namespace tavlik::server
