#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

// Hashes return raw digest bytes; use codec::HexLower/HexUpper for text.
namespace mirelon::platform::crypto {

class CryptoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::string Md5(std::string_view data);    // 16 bytes
std::string Sha1(std::string_view data);   // 20 bytes
std::string Sha256(std::string_view data); // 32 bytes
std::string Sha512(std::string_view data); // 64 bytes

// PBKDF2 with HMAC-SHA-256: a stored password's key, `length` bytes.
std::string Pbkdf2Sha256(std::string_view password, std::string_view salt, int iterations,
                         std::size_t length);

// Cryptographically secure; throws CryptoError when the generator fails.
std::string RandomBytes(std::size_t count);
std::uint32_t RandomUInt32();

} // namespace mirelon::platform::crypto
