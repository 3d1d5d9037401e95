#include "kernel/values/ListExtensions.h"
#include "kernel/values/ListHelper.h"
#include "kernel/values/ListShuffler.h"
#include "kernel/values/StringExtensions.h"
#include "kernel/values/StringUtils.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <list>
#include <numeric>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace mirelon::kernel {
namespace {

TEST(StringUtils, FormatNumberGroupsThreeDigitsFromTheRight) {
    struct Case {
        std::int64_t value;
        const char* expected;
    };
    for (const auto& c : std::vector<Case>{{0, "0"},
                                           {999, "999"},
                                           {1000, "1.000"},
                                           {12345, "12.345"},
                                           {100000, "100.000"},
                                           {1234567, "1.234.567"},
                                           {1000000, "1.000.000"},
                                           {-1234, "-1.234"},
                                           {-999, "-999"},
                                           {INT64_MIN, "-9.223.372.036.854.775.808"}}) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(StringUtils::FormatNumber(c.value, "."), c.expected);
    }
}

TEST(StringUtils, FormatNumberAsksForTheSeparatorPerGroup) {
    int lookups = 0;
    auto separator = [&] { return std::string(++lookups % 2 ? "," : "'"); };
    EXPECT_EQ(StringUtils::FormatNumber(1234567890, separator), "1,234'567,890");
    EXPECT_EQ(lookups, 3);
}

TEST(StringUtils, CheckNameLengthCutsWholeCharacters) {
    EXPECT_EQ(StringUtils::CheckNameLength("abcdefghijklmnopqrst", 15), "abcdefghijklm...");
    EXPECT_EQ(StringUtils::CheckNameLength("abcdefghijklmno", 15), "abcdefghijklmno");
    // 16 two-byte characters: 13 of them survive, never half of one.
    const std::string umlauts = "\xc3\xa4\xc3\xb6\xc3\xbc\xc3\xa4\xc3\xb6\xc3\xbc\xc3\xa4\xc3\xb6"
                                "\xc3\xbc\xc3\xa4\xc3\xb6\xc3\xbc\xc3\xa4\xc3\xb6\xc3\xbc\xc3\xa4";
    EXPECT_EQ(StringUtils::CheckNameLength(umlauts, 15), umlauts.substr(0, 26) + "...");
    EXPECT_EQ(StringUtils::CheckNameLength(umlauts, 16), umlauts);
    EXPECT_EQ(StringUtils::CheckNameLength("abcdef", 1), "...");
}

TEST(StringUtils, CaseConversions) {
    struct Case {
        const char* input;
        const char* pascal;
        const char* title;
    };
    for (const auto& c : std::vector<Case>{{"open_shop-window", "OpenShopWindow", "Open_shop-window"},
                                           {"", "", ""},
                                           {"SHOP", "Shop", "SHOP"},
                                           {"a__b", "AB", "A__b"},
                                           {"big  park area", "BigParkArea", "Big  Park Area"}}) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(StringUtils::ToPascalCase(c.input), c.pascal);
        EXPECT_EQ(StringUtils::ToTitleCase(c.input), c.title);
    }
}

// Feeds every combination of draws through a shuffle of {0, 1, 2} and collects the orders: a
// uniform shuffle maps the 3 x 2 equally likely draw sequences onto the six orders one to one.
template <class Shuffle> std::multiset<std::vector<int>> OrdersOverAllDraws(Shuffle shuffle) {
    std::multiset<std::vector<int>> orders;
    for (int first = 0; first < 3; ++first) {
        for (int second = 0; second < 2; ++second) {
            std::vector<int> list = {0, 1, 2};
            shuffle(list, std::vector<int>{first, second});
            orders.insert(list);
        }
    }
    return orders;
}

void ExpectEveryOrderOnce(const std::multiset<std::vector<int>>& orders) {
    std::set<std::vector<int>> distinct(orders.begin(), orders.end());
    EXPECT_EQ(orders.size(), 6u);
    EXPECT_EQ(distinct.size(), 6u);
}

TEST(ListHelper, ShuffleGivesEveryOrderWithEqualProbability) {
    ExpectEveryOrderOnce(OrdersOverAllDraws([](std::vector<int>& list, std::vector<int> draws) {
        std::size_t next = 0;
        std::vector<std::int32_t> bounds;
        ListHelper::Shuffle(list, [&](std::int32_t min, std::int32_t max) {
            EXPECT_EQ(min, 0);
            bounds.push_back(max);
            return draws.at(next++);
        });
        EXPECT_EQ(bounds, (std::vector<std::int32_t>{3, 2}));
    }));
}

TEST(ListHelper, ShortListsStayAndDrawNothing) {
    for (std::vector<int> list : {std::vector<int>{}, std::vector<int>{7}}) {
        const auto before = list;
        ListHelper::Shuffle(list, [](std::int32_t, std::int32_t) -> std::int32_t {
            ADD_FAILURE() << "no draw expected";
            return 0;
        });
        EXPECT_EQ(list, before);
    }
}

TEST(ListShuffler, ShuffleGivesEveryOrderWithEqualProbability) {
    ExpectEveryOrderOnce(OrdersOverAllDraws([](std::vector<int>& list, std::vector<int> draws) {
        std::size_t next = 0;
        ListShuffler::Shuffle(list, [&] { return static_cast<std::uint32_t>(draws.at(next++)); });
    }));
}

TEST(ListShuffler, RejectsTheUnevenTailOfTheDrawRange) {
    // For three elements 2^32 - 1 lies in the tail that would favour remainder 0.
    std::vector<std::uint32_t> draws = {0xFFFFFFFFu, 4, 1};
    std::size_t next = 0;
    std::vector<int> list = {0, 1, 2};
    ListShuffler::Shuffle(list, [&] { return draws.at(next++); });
    EXPECT_EQ(next, 3u);
    EXPECT_EQ(list, (std::vector<int>{0, 2, 1})); // k = 4 % 3 = 1 swaps with 2; then k = 1 stays
}

TEST(ListShuffler, LongListsFinishAsPermutations) {
    for (int size : {255, 256, 5000}) {
        std::vector<int> list(static_cast<std::size_t>(size));
        std::iota(list.begin(), list.end(), 0);
        ListShuffler::Shuffle(list);
        std::vector<int> sorted = list;
        std::sort(sorted.begin(), sorted.end());
        std::vector<int> expected(static_cast<std::size_t>(size));
        std::iota(expected.begin(), expected.end(), 0);
        EXPECT_EQ(sorted, expected);
        EXPECT_NE(list, expected) << size;
    }
}

TEST(ListExtensions, GetRandomPicksAnyElementAndRefusesEmptyLists) {
    RandomGenerator random(42);
    const std::vector<int> list = {10, 20, 30};
    std::set<int> picked;
    for (int i = 0; i < 200; ++i) {
        picked.insert(ListExtensions::GetRandom(list, random));
    }
    EXPECT_EQ(picked, (std::set<int>{10, 20, 30}));
    EXPECT_EQ(ListExtensions::GetRandom(std::list<int>{5}, random), 5);
    EXPECT_THROW(ListExtensions::GetRandom(std::vector<int>{}, random), std::out_of_range);
}

TEST(StringExtensions, Utf16BytesRoundTrip) {
    EXPECT_EQ(StringExtensions::GetBytes("A\xe2\x82\xac"),
              (std::vector<std::uint8_t>{0x41, 0x00, 0xAC, 0x20}));
    for (const char* text : {"", "plain", "\xc3\xa4\xc3\xb6\xc3\xbc", "dino \xf0\x9f\xa6\x96 park"}) {
        SCOPED_TRACE(text);
        const auto bytes = StringExtensions::GetBytes(text);
        EXPECT_EQ(BytesExtensions::GetString(bytes), text);
    }
    EXPECT_EQ(StringExtensions::GetBytes("\xf0\x9f\xa6\x96").size(), 4u); // a surrogate pair
    const std::uint8_t odd[] = {0x41, 0x00, 0x42};
    EXPECT_THROW(BytesExtensions::GetString(odd), std::invalid_argument);
}

TEST(StringExtensions, MaskXorsTheUtf16BytesWithTheCycledTable) {
    // 15 characters give 30 bytes, so the table wraps around for the last two.
    const std::string text = "masked name \xC3\xA4\xF0\x9F\xA6\x96";
    const std::vector<std::uint8_t> plain = StringExtensions::GetBytes(text);
    const std::vector<std::uint8_t> masked = StringExtensions::Mask(text);
    ASSERT_EQ(masked.size(), plain.size());
    ASSERT_GT(plain.size(), StringExtensions::ByteMask.size());
    std::vector<std::uint8_t> unmasked = masked;
    for (std::size_t i = 0; i < masked.size(); ++i) {
        EXPECT_EQ(masked[i] ^ plain[i], StringExtensions::ByteMask[i % StringExtensions::ByteMask.size()])
            << i;
        unmasked[i] ^= StringExtensions::ByteMask[i % StringExtensions::ByteMask.size()];
    }
    EXPECT_EQ(BytesExtensions::GetString(unmasked), text);
    EXPECT_NE(masked, plain);
    EXPECT_TRUE(StringExtensions::Mask("").empty());
}

} // namespace
} // namespace mirelon::kernel
