/*
 * Hashes through libcrypto's one-shot EVP_Digest and spells the result in lower-case hexadecimal;
 * random bytes come from RAND_bytes.
 */
#include "platform/Digest.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

namespace DarIdadod::Platform {

namespace {

std::string Hex(const unsigned char* bytes, unsigned int count)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(count * 2);
    for (unsigned int i = 0; i < count; ++i) {
        // High nibble first, then low, so byte 0x3c becomes "3c" and the text is twice the
        // digest's length.
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 0x0F];
    }
    return text;
}

std::string DigestHex(std::string_view bytes, const EVP_MD* algorithm)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, algorithm, nullptr) != 1)
        return {};
    return Hex(digest, length);
}

}  // namespace

std::string Md5Hex(std::string_view bytes)
{
    return DigestHex(bytes, EVP_md5());
}

std::string Sha256Hex(std::string_view bytes)
{
    return DigestHex(bytes, EVP_sha256());
}

std::optional<std::string> RandomBytes(std::size_t count)
{
    std::string bytes(count, '\0');
    // A count of 0 yields an empty string without calling the generator.
    if (count > 0 && RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(count)) != 1)
        return std::nullopt;
    return bytes;
}

}  // namespace DarIdadod::Platform
