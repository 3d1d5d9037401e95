#include "kernel/services/ServiceLocator.h"
#include "kernel/services/ServiceManager.h"
#include "kernel/values/CorvaneRand.h"
#include "kernel/values/MirelontasticRandomNumbers.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace mirelon::kernel {
namespace {

struct SharedRandomFixture : ::testing::Test {
    testing::LogCapture quiet; // every draw logs its state
    std::optional<std::int32_t> recordSeed = 12'345;
    MirelontasticRandomNumbers random{[this] { return recordSeed; }};
};

TEST_F(SharedRandomFixture, FollowsTheServerSequenceFromTheRecordSeed) {
    random.SetBase(-1); // as after initialisation: the first draw seeds from the record
    const std::vector<std::int32_t> states = {22'641, 8'502, 6'935, 21'196, 19'103};
    const std::vector<std::int32_t> draws = {41, 2, 35, 96, 3};
    for (std::size_t i = 0; i < states.size(); ++i) {
        EXPECT_EQ(random.GetNextInt(100), draws[i]) << i;
        EXPECT_EQ(random.Base(), states[i]) << i;
    }
}

TEST_F(SharedRandomFixture, ConstructionTakesTheSeedOfAnExistingRecord) {
    EXPECT_EQ(random.Base(), 12'345);
    EXPECT_EQ(random.GetNextInt(0), 22'641);

    MirelontasticRandomNumbers withoutRecord{[] { return std::optional<std::int32_t>(); }};
    EXPECT_EQ(withoutRecord.Base(), -1);
    EXPECT_THROW(withoutRecord.GetNextInt(10), std::logic_error);
}

TEST_F(SharedRandomFixture, NewRecordRestartsTheSequence) {
    random.GetNextInt(100);
    random.GetNextInt(100);
    random.ResetToSeed(12'345);
    EXPECT_EQ(random.GetNextInt(100), 41);
}

TEST_F(SharedRandomFixture, GuardInSinglePrecisionCutsLargeStatesBackToOne) {
    random.SetBase(65'632);
    EXPECT_EQ(random.GetNextInt(0), 28'732); // at the limit: no cut
    random.SetBase(65'633);
    EXPECT_EQ(random.GetNextInt(0), 32'722);

    // 16,777,217 has no float of its own: the limit becomes 16,777,216, so the state is cut.
    random.GetRandomNumbersConfig_OnComplete({16'777'217, 1, 0, 0});
    random.SetBase(16'777'217);
    EXPECT_EQ(random.GetNextInt(0), 1);
}

TEST_F(SharedRandomFixture, ArithmeticWrapsAtThirtyTwoBitsAndKeepsTheDividendsSign) {
    // The limit overflows 32 bits and so guards nothing; 30,000 * 100,000 wraps negative.
    random.GetRandomNumbersConfig_OnComplete({4'611'686'018'427'387'904, 100'000, 32'749, 3});
    random.SetBase(30'000);
    EXPECT_EQ(random.GetNextInt(100), -35);
    EXPECT_EQ(random.Base(), -6'335);

    random.GetRandomNumbersConfig_OnComplete({2'147'483'647, 0, 0, 7}); // infinite quotient, no modulus
    random.SetBase(5);
    EXPECT_EQ(random.GetNextInt(0), 7);
}

TEST_F(SharedRandomFixture, ConfigIsTakenEvenWhenItIsRejected) {
    EXPECT_THROW(
        {
            try {
                random.GetRandomNumbersConfig_OnComplete({-1, 2, 11, 1});
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "max value overflow detected! change server config!");
                throw;
            }
        },
        std::runtime_error);
    const std::string text = random.ToString();
    EXPECT_EQ(text.rfind("[TotallyRandomNumberGenerator]", 0), 0u);
    EXPECT_NE(text.find("max value: -1"), std::string::npos);
    EXPECT_NE(text.find("multiplier: 2"), std::string::npos);
}

TEST_F(SharedRandomFixture, LogsEveryNewState) {
    testing::LogCapture log;
    random.GetNextInt(100);
    EXPECT_TRUE(log.Contains("Next Seed: 22641"));
}

TEST_F(SharedRandomFixture, EncodedBreedingRollsDecodeAndStayAboveAHundred) {
    for (int i = 0; i < 300; ++i) {
        const std::int32_t before = random.Base();
        const std::int32_t encoded = random.GetObfuscatedRandom();
        const std::int32_t roll = MirelontasticRandomNumbers::DecodeObfuscatedRandom(encoded);
        ASSERT_GT(encoded, 100);
        ASSERT_EQ(roll, random.Base() % 101) << "from state " << before;
    }
    for (std::int32_t plain : {57, 0, 100, -1, -72, -100}) {
        EXPECT_EQ(MirelontasticRandomNumbers::DecodeObfuscatedRandom(plain), plain);
    }
}

// The record's seed enters the step unguarded, so a seed past the guard can make the state, and
// with it the roll, negative: seed 100,000 draws -72.
TEST_F(SharedRandomFixture, EveryRollRoundTripsThroughTheEncodingAcrossTheSeedRange) {
    random.SetBase(-1);
    recordSeed = 100'000;
    const std::int32_t encoded = random.GetObfuscatedRandom();
    EXPECT_EQ(random.Base() % 101, -72);
    EXPECT_EQ(MirelontasticRandomNumbers::DecodeObfuscatedRandom(encoded), -72);

    int negative = 0;
    std::vector<std::int32_t> seeds{std::numeric_limits<std::int32_t>::min(),
                                    std::numeric_limits<std::int32_t>::max()};
    for (std::int32_t seed = -140'000; seed <= 140'000; ++seed) {
        seeds.push_back(seed);
    }
    for (std::int32_t seed : seeds) {
        random.SetBase(-1);
        recordSeed = seed;
        const std::int32_t code = random.GetObfuscatedRandom();
        const std::int32_t roll = random.Base() % 101;
        negative += roll < 0 ? 1 : 0;
        ASSERT_TRUE(code < -100 || code > 100) << "seed " << seed << " encodes into the plain range";
        ASSERT_EQ(MirelontasticRandomNumbers::DecodeObfuscatedRandom(code), roll) << "seed " << seed;
        quiet.entries.clear(); // a quarter million "Next Seed" lines
    }
    EXPECT_GT(negative, 0);
}

TEST_F(SharedRandomFixture, UpdateBaseSeedStepsWithDefaultsOnly) {
    random.GetRandomNumbersConfig_OnComplete({2'147'483'647, 2, 1'000, 1});
    EXPECT_EQ(MirelontasticRandomNumbers::UpdateBaseSeed(12'345), 22'641);
    EXPECT_EQ(random.Base(), 12'345);
}

TEST(PercentUtil, PercentagesTruncateTowardZero) {
    EXPECT_EQ(PercentUtil::GetPercent(250, 150), 375);
    EXPECT_EQ(PercentUtil::GetBonusOnly(250, 150), 125);
    EXPECT_EQ(PercentUtil::GetPercent(7, 50), 3);
    EXPECT_EQ(PercentUtil::GetPercent(-7, 50), -3);
    EXPECT_EQ(PercentUtil::GetPercent(30'000'000, 150), 45'000'000); // the product exceeds 32 bits
    EXPECT_THROW(PercentUtil::GetPercent(2'000'000'000, 200), std::overflow_error);
}

struct CorvaneRandFixture : SharedRandomFixture {
    CorvaneRandFixture() { ServiceLocator::ResetForTests(); }
    ~CorvaneRandFixture() override { ServiceLocator::ResetForTests(); }
};

TEST_F(CorvaneRandFixture, DrawsFromTheRegisteredGeneratorAndFailsClearlyWithoutOne) {
    EXPECT_THROW(CorvaneRand::Get(100), std::logic_error) << "no locator installed";
    ServiceManager container;
    ServiceLocator::SetInstance(&container);
    try {
        CorvaneRand::Get(100);
        FAIL() << "no generator registered";
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("MirelontasticRandomNumbers"), std::string::npos) << e.what();
    }

    container.RegisterInstance<MirelontasticRandomNumbers>(std::nullopt, &random);
    random.SetBase(-1);
    EXPECT_EQ(CorvaneRand::Get(100), 41);
    EXPECT_EQ(random.GetNextInt(100), 2) << "the shortcut advances the shared sequence itself";
    EXPECT_EQ(CorvaneRand::Get(100), 35);
}

} // namespace
} // namespace mirelon::kernel
