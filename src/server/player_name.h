#pragma once
#include <string>
#include <string_view>

namespace tavlik::server {

inline constexpr std::size_t kLongestName = 20;

// Why a name cannot be taken (empty when it can): 1 to 20 printable ASCII characters, no
// blank at either end. Markup is allowed and always shown as text.
std::string nameFault(std::string_view name);

}  // namespace tavlik::server
