/*
 * Pins down the id sequence, where the n-th id is multiplier × n + offset modulo 2^31, along with
 * the skipping of taken ids and the refusal of bad parameters.
 */
#include "kernel/values/Uid.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <set>
#include <stdexcept>
#include <vector>

namespace mirelon::kernel {
namespace {

TEST(UidGenerator, FollowsTheAffinePermutationAndSkipsTakenIds) {
    // Counting n from 0, the raw sequence is 7, 12, 17, 22; marking 12 as taken makes the second
    // call move on to 17.
    UidGenerator ids(5, 7);
    EXPECT_EQ(ids.Next().Value(), 7);
    ids.MarkTaken(Uid(12)); // 5 * 1 + 7, as if a stored object held it
    EXPECT_EQ(ids.Next().Value(), 17);
    EXPECT_EQ(ids.Next().Value(), 22);

    // The step wraps at 2^31 and stays non-negative.
    UidGenerator wrapping(3, 0x7FFF'FFFF);
    EXPECT_EQ(wrapping.Next().Value(), 0x7FFF'FFFF);
    // 3 × 1 + 0x7FFFFFFF is 2^31 + 2, which wraps to 2.
    EXPECT_EQ(wrapping.Next().Value(), 2);
}

TEST(UidGenerator, RandomGeneratorsHandOutDistinctNonNegativeIds) {
    UidGenerator ids;
    std::set<std::int32_t> seen;
    for (int i = 0; i < 10'000; ++i) {
        const Uid id = ids.Next();
        EXPECT_GE(id.Value(), 0);
        EXPECT_TRUE(seen.insert(id.Value()).second) << id.Value();
    }
}

TEST(UidGenerator, RefusesParametersThatAreNoPermutation) {
    // An even multiplier shares a factor with 2^31 and would repeat ids before the range is used
    // up. 0x80000001 is odd, so it is refused for its size, as is the offset of 2^31.
    EXPECT_THROW(UidGenerator(4, 0), std::invalid_argument);
    EXPECT_THROW(UidGenerator(3, 0x8000'0000u), std::invalid_argument);
    EXPECT_THROW(UidGenerator(0x8000'0001u, 0), std::invalid_argument);
    EXPECT_THROW(Uid(-1), std::invalid_argument);
}

} // namespace
} // namespace mirelon::kernel
