#include "platform/core/RandomSeed.h"

#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace mirelon::platform {
namespace {

// Fixed once, the seeds stay fixed for the rest of the process: this program has no other user.
TEST(RandomSeed, AFixedSeriesRepeatsFromItsFirstSeedAndGivesEachSequenceItsOwn) {
    const auto draw = [] {
        std::vector<std::uint32_t> seeds;
        for (int i = 0; i < 4; ++i) {
            seeds.push_back(NextRandomSeed());
        }
        return seeds;
    };
    FixRandomSeeds(7);
    const std::vector<std::uint32_t> first = draw();
    FixRandomSeeds(7);
    EXPECT_EQ(draw(), first);
    EXPECT_EQ(std::set<std::uint32_t>(first.begin(), first.end()).size(), first.size());
    FixRandomSeeds(8);
    EXPECT_NE(draw(), first);
}

} // namespace
} // namespace mirelon::platform
