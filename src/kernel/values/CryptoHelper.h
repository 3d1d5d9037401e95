#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace mirelon::kernel {

// Digests for checksums, file keys and tokens: MD5, SHA-256 and SHA-512 as published.
struct CryptoHelper {
    // MD5 of the UTF-8 bytes, 32 lower-case hex digits.
    static std::string CreateMD5(std::string_view txt);
    // SHA-256 of the UTF-8 bytes, 32 raw bytes.
    static std::string GetSHA256Hash(std::string_view hashBase);
    // length (0 to 64) lower-case hex digits from the cryptographic random source; the payment
    // module uses them as transaction tokens. std::invalid_argument outside 0 to 64.
    static std::string GetRandomString(int length);
};

struct MD5Helper {
    // MD5 of the text's ASCII bytes (every other character becomes "?"), lower-case hex.
    static std::string CalculateHash(std::string_view input);
    static std::string CalculateHash(std::span<const std::uint8_t> bytes);
};

struct EncodingUtils {
    // Same as MD5Helper::CalculateHash of the text.
    static std::string GetMd5Sum(std::string_view str);
};

} // namespace mirelon::kernel
