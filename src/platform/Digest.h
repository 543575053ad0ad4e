#pragma once

// One-shot digests and random bytes from OpenSSL's libcrypto.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace DarIdadod::Platform {

// Lower-case hexadecimal digests of the bytes: 32 digits for MD5, 64 for SHA-256.
// Empty when the library fails.
std::string Md5Hex(std::string_view bytes);
std::string Sha256Hex(std::string_view bytes);

// Bytes from the library's cryptographically secure generator; nothing when
// it cannot deliver them.
std::optional<std::string> RandomBytes(std::size_t count);

}  // namespace DarIdadod::Platform
