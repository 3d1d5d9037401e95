/*
 * Wraps OpenSSL for digests, key derivation and random bytes, returning raw bytes in a
 * std::string. The hash functions differ only in the algorithm and error name they hand to Digest,
 * and RandomUInt32 draws through RandomBytes. A failing OpenSSL call ends in CryptoError, so a
 * caller never receives partial output.
 */
#include "platform/crypto/Crypto.h"

#include <climits>
#include <cstring>
#include <memory>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace mirelon::platform::crypto {
namespace {

std::string Digest(const EVP_MD* md, std::string_view data, const char* name) {
    // The smart pointer frees the context on the throwing path too; a null context is caught by
    // the check below.
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!ctx || EVP_DigestInit_ex(ctx.get(), md, nullptr) != 1 ||
        EVP_DigestUpdate(ctx.get(), data.data(), data.size()) != 1 ||
        EVP_DigestFinal_ex(ctx.get(), out, &length) != 1) {
        throw CryptoError(std::string(name) + ": digest failed");
    }
    // The length is passed explicitly because a digest may contain zero bytes, which would cut a C
    // string short.
    return std::string(reinterpret_cast<const char*>(out), length);
}

} // namespace

std::string Md5(std::string_view data) {
    return Digest(EVP_md5(), data, "MD5");
}
std::string Sha1(std::string_view data) {
    return Digest(EVP_sha1(), data, "SHA-1");
}
std::string Sha256(std::string_view data) {
    return Digest(EVP_sha256(), data, "SHA-256");
}
std::string Sha512(std::string_view data) {
    return Digest(EVP_sha512(), data, "SHA-512");
}

std::string Pbkdf2Sha256(std::string_view password, std::string_view salt, int iterations,
                         std::size_t length) {
    // OpenSSL takes these lengths as int, so larger sizes must be refused before the casts below
    // narrow them. An empty password or salt is accepted.
    if (iterations < 1 || length == 0 || password.size() > INT_MAX || salt.size() > INT_MAX ||
        length > INT_MAX) {
        throw CryptoError("PBKDF2: bad parameters");
    }
    std::string out(length, '\0');
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                          reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
                          iterations, EVP_sha256(), static_cast<int>(length),
                          reinterpret_cast<unsigned char*>(out.data())) != 1) {
        throw CryptoError("PBKDF2 failed");
    }
    return out;
}

std::string RandomBytes(std::size_t count) {
    std::string out(count, '\0');
    auto* p = reinterpret_cast<unsigned char*>(out.data());
    std::size_t remaining = count;
    while (remaining > 0) {
        // RAND_bytes takes an int count, so 3,000,000,000 bytes are drawn as 2,147,483,647 and
        // then 852,516,353. A count of zero skips the loop.
        const int slice = remaining > INT_MAX ? INT_MAX : static_cast<int>(remaining);
        if (RAND_bytes(p, slice) != 1) {
            throw CryptoError("secure random generator failed");
        }
        p += slice;
        remaining -= static_cast<std::size_t>(slice);
    }
    return out;
}

std::uint32_t RandomUInt32() {
    const std::string bytes = RandomBytes(sizeof(std::uint32_t));
    std::uint32_t value = 0;
    std::memcpy(&value, bytes.data(), sizeof value);
    return value;
}

} // namespace mirelon::platform::crypto
