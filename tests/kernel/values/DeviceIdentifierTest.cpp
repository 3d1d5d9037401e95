/*
 * Checks how a device identity is made, stored and removed, and which bytes the hash helpers
 * digest. The fixture replaces storage, clock and random source with controlled ones, so that an
 * identity can be predicted down to its last character. An identity is read from the store if one
 * is there; otherwise it is generated, written and saved at once. The remaining tests compare
 * digests with known values and check the limits of random strings.
 */
#include "kernel/values/CryptoHelper.h"
#include "kernel/values/UniqueIdentifier.h"
#include "platform/codec/Codec.h"
#include "platform/storage/MemoryKeyValueStore.h"
#include "support/LogCapture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace mirelon::kernel {
namespace {

using namespace std::chrono;

// Accepts digits and letters of one case only. Empty text passes as well, so callers check the
// length separately.
bool IsHex(const std::string& text, bool upper) {
    return std::all_of(text.begin(), text.end(), [&](char c) {
        return (c >= '0' && c <= '9') || (upper ? (c >= 'A' && c <= 'F') : (c >= 'a' && c <= 'f'));
    });
}

// The store is declared before the identifier that is built on it, because members are initialised
// in declaration order. The random source captures this fixture, and gtest makes a new one for
// each test, so the draws start again at 0.
struct IdentifierFixture : ::testing::Test {
    platform::MemoryKeyValueStore store;
    int draws = 0;
    // One identity uses two of these numbers, so there are enough for three. A further draw makes
    // at() throw instead of passing unnoticed.
    std::vector<std::int32_t> randomNumbers = {12'345, 67'890, 11, 22, 33, 44};
    UniqueIdentifier identifier{store,
                                {"dev-1", "Pixel", "Android 14"},
                                [] { return local_days{2026y / 3 / 7} + 9h + 5min + 1s; },
                                [this](std::int32_t min, std::int32_t max) {
                                    EXPECT_EQ(min, 1);
                                    EXPECT_EQ(max, 99'999'999);
                                    return randomNumbers.at(static_cast<std::size_t>(draws++));
                                }};
};

TEST_F(IdentifierFixture, RawIdentityJoinsDeviceFactsTimeRandomAndSalt) {
    const std::string raw = identifier.GenerateNewIdentifier(false, "the-salt");
    // The two draws, 12345 and 67890, are written next to each other without a separator, giving
    // 1234567890. The month is printed before the day.
    EXPECT_EQ(raw, "dev-1|Pixel|Android 14|03/07/2026 09:05:01|1234567890|the-salt");
    EXPECT_EQ(std::count(raw.begin(), raw.end(), '|'), 5);
}

TEST_F(IdentifierFixture, HashedIdentityIsUpperCaseSha512OfTheRawText) {
    // Same inputs as in the raw test above, so any change to the raw format changes this digest
    // too.
    EXPECT_EQ(identifier.GenerateNewIdentifier(true, "the-salt"),
              "485B1675ABF0568FACC9839FDE3DE79B7A5F5A25DF701FAA647C20DA1D1A3BE9"
              "916922BE655E27C97DC8B4BA4768A5F49C9B787C0BAC41A020C0AB58526A576E");
}

TEST_F(IdentifierFixture, MadeOnceStoredAndSavedThenNewAfterDeletion) {
    // Has to exist before the first identity is made, or the check at the end would miss what was
    // logged by then.
    testing::LogCapture log;
    const std::string first = identifier.GetUniqueDeviceIdentifier(true, "salt");
    ASSERT_EQ(first.size(), 128u);
    EXPECT_TRUE(IsHex(first, true));
    EXPECT_EQ(store.GetString("PlayerId"), first);
    EXPECT_EQ(store.SaveCount(), 1);
    EXPECT_EQ(store.ImmediateSaveCount(), 1) << "a new identity is on disk before it is used";
    EXPECT_EQ(identifier.GetUniqueDeviceIdentifier(true, "salt"), first);
    // Still two draws: the second call returned the existing identity and generated nothing.
    EXPECT_EQ(draws, 2);

    identifier.DeleteIdentifier();
    EXPECT_FALSE(store.Has("PlayerId"));
    // Deletion clears the remembered copy as well as the stored one. Otherwise the next call could
    // bring the old identity back.
    EXPECT_EQ(identifier.Identifier(), "");
    const std::string second = identifier.GetUniqueDeviceIdentifier(true, "salt");
    // Clock and device facts are fixed, so the difference comes from the next two draws, 11 and
    // 22.
    EXPECT_NE(second, first);
    EXPECT_EQ(store.GetString("PlayerId"), second);

    // A login credential never reaches the log.
    for (const auto& entry : log.entries) {
        EXPECT_EQ(entry.text.find(first), std::string::npos);
        EXPECT_EQ(entry.text.find(second), std::string::npos);
    }
}

TEST_F(IdentifierFixture, StoredEmptyTextCountsAsNoIdentifier) {
    store.SetString("PlayerId", "");
    const std::string made = identifier.GetUniqueDeviceIdentifier(false, "s");
    EXPECT_FALSE(made.empty());
    EXPECT_EQ(store.GetString("PlayerId"), made);

    store.SetString("PlayerId", "kept");
    // The stored text wins over the identity this object made a moment ago. It is returned as it
    // stands, although hashing is asked for.
    EXPECT_EQ(identifier.GetUniqueDeviceIdentifier(true, "s"), "kept");
}

TEST(CryptoHelper, DigestsUseUtf8OrAsciiAsDocumented) {
    EXPECT_EQ(CryptoHelper::CreateMD5("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(MD5Helper::CalculateHash("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(EncodingUtils::GetMd5Sum("abc"), "900150983cd24fb0d6963f7d28e17f72");
    // Three bytes without a terminating zero, so the byte overload must give the same digest as
    // the text.
    const std::uint8_t bytes[] = {'a', 'b', 'c'};
    EXPECT_EQ(MD5Helper::CalculateHash(std::span<const std::uint8_t>(bytes)),
              "900150983cd24fb0d6963f7d28e17f72");

    // Outside ASCII the two text forms part: UTF-8 bytes against "?".
    EXPECT_EQ(CryptoHelper::CreateMD5("\xc3\xa9"), "66ddcd97cfdeabb2f6fb8a999b4bc76f");
    EXPECT_EQ(MD5Helper::CalculateHash("\xc3\xa9"), "d1457b72c3fb323a2671125aef3eab5d");

    // This helper returns raw bytes, unlike the MD5 ones, so they are turned into hex before the
    // comparison.
    EXPECT_EQ(platform::codec::HexLower(CryptoHelper::GetSHA256Hash("abc")),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(CryptoHelper, RandomStringsAreFreshHexOfTheAskedLength) {
    const std::string a = CryptoHelper::GetRandomString(10);
    const std::string b = CryptoHelper::GetRandomString(10);
    EXPECT_EQ(a.size(), 10u);
    EXPECT_TRUE(IsHex(a, false));
    // Ten hex digits allow 2^40 values, so two equal strings by chance are not a practical
    // concern.
    EXPECT_NE(a, b);
    EXPECT_EQ(CryptoHelper::GetRandomString(64).size(), 64u);
    EXPECT_EQ(CryptoHelper::GetRandomString(0), "");
    // Lengths from 0 to 64 are accepted. One more, or a negative length, is refused rather than
    // shortened.
    EXPECT_THROW(CryptoHelper::GetRandomString(65), std::invalid_argument);
    EXPECT_THROW(CryptoHelper::GetRandomString(-1), std::invalid_argument);
}

} // namespace
} // namespace mirelon::kernel
