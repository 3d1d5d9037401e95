/*
 * Compares the digests with published vectors and checks that the random functions return the
 * requested length and varying values. The hash functions return raw bytes, which pass through the
 * hex helpers before comparison.
 */
#include "platform/crypto/Crypto.h"

#include "platform/codec/Codec.h"

#include <gtest/gtest.h>
#include <set>

namespace crypto = mirelon::platform::crypto;
using mirelon::platform::codec::HexLower;
using mirelon::platform::codec::HexUpper;

TEST(CryptoHash, KnownVectors) {
    EXPECT_EQ(HexLower(crypto::Md5("")), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(HexLower(crypto::Md5("abc")), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(HexLower(crypto::Sha1("")), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    EXPECT_EQ(HexLower(crypto::Sha1("abc")), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(HexLower(crypto::Sha256("abc")),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // The two adjacent literals join into one string of 128 digits, the hex form of 64 bytes.
    EXPECT_EQ(HexUpper(crypto::Sha512("abc")),
              "DDAF35A193617ABACC417349AE20413112E6FA4E89A97EA20A9EEEE64B55D39A"
              "2192992A274FC1A836BA3C23A3FEEBBD454D4423643CE80E2A9AC94FA54CA49F");
    // Embedded NUL bytes are hashed, not treated as a terminator.
    EXPECT_NE(crypto::Sha256(std::string("a\0b", 3)), crypto::Sha256("a"));
}

TEST(CryptoRandom, BytesHaveRequestedLengthAndVary) {
    EXPECT_TRUE(crypto::RandomBytes(0).empty());
    const std::string a = crypto::RandomBytes(32);
    const std::string b = crypto::RandomBytes(32);
    EXPECT_EQ(a.size(), 32u);
    EXPECT_NE(a, b); // 2^-256 chance of a false failure
    // Repeats among the 16 draws are allowed; only a generator that returned one value throughout
    // would fail, which by chance happens once in 2^480 runs.
    std::set<std::uint32_t> seen;
    for (int i = 0; i < 16; ++i)
        seen.insert(crypto::RandomUInt32());
    EXPECT_GT(seen.size(), 1u);
}
