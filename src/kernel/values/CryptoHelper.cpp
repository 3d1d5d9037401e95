/*
 * Thin wrappers that pair a digest or random source with an encoding; apart from the raw SHA-256
 * result, they return lower-case hex.
 */
#include "kernel/values/CryptoHelper.h"

#include "platform/codec/Codec.h"
#include "platform/crypto/Crypto.h"

#include <stdexcept>

namespace mirelon::kernel {

namespace codec = platform::codec;
namespace crypto = platform::crypto;

std::string CryptoHelper::CreateMD5(std::string_view txt) {
    return codec::HexLower(crypto::Md5(txt));
}

std::string CryptoHelper::GetSHA256Hash(std::string_view hashBase) {
    return crypto::Sha256(hashBase);
}

std::string CryptoHelper::GetRandomString(int length) {
    // Negative lengths must be refused before the cast below, which would turn them into huge
    // sizes.
    if (length < 0 || length > 64) {
        throw std::invalid_argument("length must be between 0 and 64");
    }
    // 32 random bytes give 64 hex digits, hence the upper limit. A length of 10 keeps the first 10
    // digits, which is 40 random bits.
    return codec::HexLower(crypto::RandomBytes(32)).substr(0, static_cast<std::size_t>(length));
}

std::string MD5Helper::CalculateHash(std::string_view input) {
    // Agrees with CreateMD5 only for pure ASCII text, since other characters are replaced before
    // hashing.
    return codec::HexLower(crypto::Md5(codec::AsciiEncode(input)));
}

std::string MD5Helper::CalculateHash(std::span<const std::uint8_t> bytes) {
    return codec::HexLower(
        crypto::Md5(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
}

std::string EncodingUtils::GetMd5Sum(std::string_view str) {
    return MD5Helper::CalculateHash(str);
}

} // namespace mirelon::kernel
