#pragma once
// A name's token and the hashes the server keeps instead of it.
#include <string>
#include <string_view>

namespace tavlik::server {

// 32 random bytes from the system's generator, base64url: what claims a name.
std::string newToken();
// SHA-256, in hex: a token's is kept in its place; a recording's finds one sent twice.
std::string sha256Hex(std::string_view text);

}  // namespace tavlik::server
