#pragma once

// Random numbers that nobody can predict from the time or from earlier
// values: authorisation codes, restore codes and identifiers.

#include <cstddef>
#include <cstdint>
#include <string>

namespace DarIdadod::Platform {

// Fills the buffer from the system's cryptographically secure generator;
// false when it could not.
bool SecureRandomBytes(void* buffer, std::size_t count);

// A uniformly drawn number in 0..bound-1 (bound > 0); false when no random
// bytes were available.
bool SecureRandomBelow(std::uint32_t bound, std::uint32_t& number);

// `count` random bytes as 2*count lower-case hexadecimal digits; empty when
// no random bytes were available.
std::string SecureRandomHex(std::size_t count);

}  // namespace DarIdadod::Platform
