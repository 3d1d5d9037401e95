/*
 * Pins down the behaviour of small text, list, dictionary and JSON helpers, mostly by running a
 * table of inputs with exact expected results. The groups share no state: each case builds its own
 * data, and where a helper draws random numbers the test passes in a seeded generator or a
 * scripted range. Helpers that change a container are checked both on the value they return and on
 * the container itself. Failure paths get equal weight, namely which inputs throw, which fall back
 * to a default and what must stay unchanged afterwards.
 */
#include "kernel/values/ListExtensions.h"
#include "kernel/values/MiscUtils.h"
#include "kernel/values/StringUtils.h"
#include "kernel/values/json/JsonWorkaround.h"
#include "platform/json/JsonError.h"

#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <list>
#include <map>
#include <memory>
#include <numeric>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace mirelon::kernel {
namespace {

TEST(StringUtils, DefaultSentenceAndSnakeCase) {
    struct Case {
        const char* input;
        const char* defaultCase;
        const char* sentence;
        const char* snake;
    };
    // The default case folds each run of separators to one space but does not split at capitals,
    // while snake case also splits where a lower-case letter meets a capital. That is why
    // "HTTPServer" and "a1B" stay in one piece: no capital in them follows a lower-case letter. A
    // text of separators alone leaves " " in the default case and nothing in snake case.
    for (const auto& c : std::vector<Case>{
             {"", "", "", ""},
             {"Open_Shop--Window", "open shop window", "Open_Shop--Window", "open_shop_window"},
             {"openShopWindow", "openshopwindow", "open Shop Window", "open_shop_window"},
             {"  big \t park  ", " big park ", "  big \t park  ", "big_park"},
             {"HTTPServer", "httpserver", "HTTPServer", "httpserver"},
             {"a1B", "a1b", "a1B", "a1b"},
             {"-_-", " ", "-_-", ""},
         }) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(StringUtils::ToDefaultCase(c.input), c.defaultCase);
        EXPECT_EQ(StringUtils::ToSentenceCase(c.input), c.sentence);
        EXPECT_EQ(StringUtils::ToSnakeCase(c.input), c.snake);
    }
}

TEST(StringUtils, SimilarityIsOneMinusEditDistanceOverTheLongerLength) {
    struct Case {
        const char* a;
        const char* b;
        double similarity;
    };
    // "kitten" to "sitting" takes 3 edits over a longer length of 7, so 4/7 in either order. Two
    // empty texts count as equal, which has to be decided apart from the formula because it would
    // divide 0 by 0.
    for (const auto& c : std::vector<Case>{
             {"kitten", "sitting", 1.0 - 3.0 / 7.0},
             {"sitting", "kitten", 1.0 - 3.0 / 7.0},
             {"park", "park", 1.0},
             {"", "", 1.0},
             {"", "abc", 0.0},
             {"abc", "xyz", 0.0},
             {"Park", "park", 0.75},
             // Characters, not bytes: one substitution among two characters.
             {"\xc3\xa4x", "\xc3\xb6x", 0.5},
             {"\xf0\x9f\xa6\x96", "\xf0\x9f\xa6\x95", 0.0},
         }) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_DOUBLE_EQ(StringUtils::CalculateSimilarity(c.a, c.b), c.similarity);
    }
}

TEST(StringUtils, SimilarToComparesAgainstTheMinimumInclusively) {
    // One substitution in four characters gives exactly 0.75, a value a double holds without
    // rounding, so this pair really tests the boundary.
    EXPECT_TRUE(StringUtils::SimilarTo("Park", "park", 0.75));
    EXPECT_FALSE(StringUtils::SimilarTo("Park", "park", 0.76));

    const std::vector<std::string> names{"triceratops", "stegosaurus"};
    // "stegosaurs" lacks one letter of eleven, giving 1 - 1/11, about 0.909, just over the
    // minimum. An empty list has no match even at a minimum of 0.0, which any pair of texts would
    // reach.
    EXPECT_TRUE(StringUtils::ContainsSimilarityTo(names, "stegosaurs", 0.9));
    EXPECT_FALSE(StringUtils::ContainsSimilarityTo(names, "raptor", 0.5));
    EXPECT_FALSE(StringUtils::ContainsSimilarityTo({}, "raptor", 0.0));
}

TEST(StringUtils, ExtractNumberFindsTheFirstSignedDecimal) {
    struct Case {
        std::string text;
        std::optional<double> number;
    };
    // A number starts at a digit, with a sign counted only when it touches that digit: "- 4" gives
    // 4 and ".5" gives 5. Comma and point both serve as the decimal mark and the second mark ends
    // the number, so "1,234.5" reads as 1.234. Four hundred nines exceed the range of a double and
    // yield no number instead of infinity.
    for (const auto& c : std::vector<Case>{
             {"costs 12 coins", 12.0},
             {"x-3.5y", -3.5},
             {"3,25 kg", 3.25},
             {"+7", 7.0},
             {"- 4", 4.0},
             {"1.", 1.0},
             {"1.2.3", 1.2},
             {"1,234.5", 1.234},
             {"a 5 b 6", 5.0},
             {".5", 5.0},
             {"no digits", std::nullopt},
             {"", std::nullopt},
             {std::string(400, '9'), std::nullopt},
         }) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StringUtils::ExtractNumber(c.text), c.number);
    }
}

TEST(StringUtils, ExtractNumberToLeavesTheValueAloneWithoutANumber) {
    // The preset 42 would expose a helper that clears or overwrites its output on failure.
    double value = 42.0;
    EXPECT_FALSE(StringUtils::ExtractNumberTo("none", value));
    EXPECT_EQ(value, 42.0);
    EXPECT_TRUE(StringUtils::ExtractNumberTo("level -2", value));
    EXPECT_EQ(value, -2.0);
}

TEST(MiscUtils, HexTextsRoundTripAndRefuseMalformedInput) {
    const std::vector<std::uint8_t> bytes{0x00, 0x0f, 0xa5, 0xff};
    EXPECT_EQ(MiscUtils::ConvertByteArrayToHexString(bytes), "000fa5ff");
    EXPECT_EQ(MiscUtils::ConvertHexStringToByteArray("000fa5ff"), bytes);
    // Reading accepts both letter cases, while writing gives lower case, so upper-case text does
    // not come back unchanged.
    EXPECT_EQ(MiscUtils::ConvertHexStringToByteArray("000FA5FF"), bytes);
    EXPECT_TRUE(MiscUtils::ConvertHexStringToByteArray("").empty());
    EXPECT_EQ(MiscUtils::ConvertByteArrayToHexString({}), "");

    // "abc" fails for its odd length. The other two have an even length and fail on a character
    // that is no hex digit, including a minus sign that a general number parser would accept.
    EXPECT_THROW(MiscUtils::ConvertHexStringToByteArray("abc"), std::invalid_argument);
    EXPECT_THROW(MiscUtils::ConvertHexStringToByteArray("0g"), std::invalid_argument);
    EXPECT_THROW(MiscUtils::ConvertHexStringToByteArray("-1"), std::invalid_argument);
}

TEST(ListExtensions, RandomPicksOnEmptyListsFallBack) {
    RandomGenerator random(7);
    const std::vector<int> empty;
    // Without an explicit fallback the result is the element type's default value, 0 for int.
    EXPECT_EQ(ListExtensions::GetRandomOrDefault(empty, random), 0);
    EXPECT_EQ(ListExtensions::GetRandomOrDefault(empty, random, -1), -1);
    EXPECT_EQ(ListExtensions::GetRandomOrNull(empty, random), std::nullopt);

    // With a single element the result does not depend on the seed. A std::list has no indexing,
    // so the pick must also work by stepping through iterators.
    const std::list<std::string> one{"rex"};
    EXPECT_EQ(ListExtensions::GetRandomOrDefault(one, random, "none"), "rex");
    EXPECT_EQ(ListExtensions::GetRandomOrNull(one, random), "rex");
}

// Every draw sequence a shuffle of {0, 1, 2} can see, fed through it by a scripted range: a
// uniform shuffle maps the 3 x 2 equally likely sequences onto the six orders one to one.
TEST(ListExtensions, RangeShufflesAreUniformAndTheCopyLeavesTheListAlone) {
    std::set<std::vector<int>> inPlace;
    std::set<std::vector<int>> copies;
    for (int first = 0; first < 3; ++first) {
        for (int second = 0; second < 2; ++second) {
            // Each call builds a fresh script because a shuffle uses its draws up. The shared
            // pointer lets the non-mutable lambda remove draws, and copies of the lambda continue
            // with the same remainder.
            auto scripted = [&] {
                auto draws = std::make_shared<std::vector<int>>(std::vector<int>{first, second});
                return RandomRange([draws](std::int32_t min, std::int32_t max) {
                    EXPECT_FALSE(draws->empty());
                    const int offset = draws->front();
                    draws->erase(draws->begin());
                    // The upper bound is exclusive. An offset of 2 on the first draw needs a range
                    // at least three wide, and an offset of 1 on the second needs one at least two
                    // wide.
                    EXPECT_LT(min + offset, max);
                    return min + offset;
                });
            };
            std::vector<int> list{0, 1, 2};
            inPlace.insert(ListExtensions::ShuffleWithRange(list, scripted()));

            const std::vector<int> original{0, 1, 2};
            copies.insert(ListExtensions::ShuffledCopy(original, scripted()));
            EXPECT_EQ(original, (std::vector<int>{0, 1, 2}));
        }
    }
    // Six sequences can fill a set of six orders only if no two give the same order, which is the
    // proof of uniformity.
    EXPECT_EQ(inPlace.size(), 6u);
    EXPECT_EQ(copies, inPlace);
}

TEST(ListExtensions, ShuffleKeepsEveryElement) {
    RandomGenerator random(3);
    std::vector<int> list(50);
    std::iota(list.begin(), list.end(), 0);
    std::vector<int> shuffled = list;
    ListExtensions::Shuffle(shuffled, random);
    EXPECT_NE(shuffled, list);
    // Sorting back to 0..49 shows that no element was lost or doubled, which the inequality above
    // cannot show.
    std::sort(shuffled.begin(), shuffled.end());
    EXPECT_EQ(shuffled, list);

    std::vector<int> none;
    EXPECT_TRUE(ListExtensions::Shuffle(none, random).empty());
}

TEST(ListExtensions, InitializeForEachAndNullIfEmpty) {
    std::vector<int> list{9, 9, 9, 9};
    // The old contents are dropped and the length follows the count: four nines become two fives,
    // then three zeros. The loop below relies on those three elements.
    EXPECT_EQ(ListExtensions::Initialize(list, 2, 5), (std::vector<int>{5, 5}));
    EXPECT_EQ(ListExtensions::Initialize(list, 3), (std::vector<int>{0, 0, 0}));

    std::vector<std::size_t> seen;
    ListExtensions::ForEach(list, [&](int& element, std::size_t index) {
        element = static_cast<int>(index * 10);
        seen.push_back(index);
    });
    EXPECT_EQ(list, (std::vector<int>{0, 10, 20}));
    EXPECT_EQ(seen, (std::vector<std::size_t>{0, 1, 2}));

    // The result points at the list itself, not at a copy.
    EXPECT_EQ(ListExtensions::NullIfEmpty(list), &list);
    std::vector<int> empty;
    EXPECT_EQ(ListExtensions::NullIfEmpty(empty), nullptr);
}

TEST(ArrayExtensions, ForEachWithIndexAndInitialisingOneAndTwoDimensions) {
    std::array<int, 3> array{};
    ArrayExtensions::ForEach(array,
                             [](int& element, std::size_t index) { element = static_cast<int>(index) + 1; });
    EXPECT_EQ(array, (std::array<int, 3>{1, 2, 3}));
    EXPECT_EQ(ArrayExtensions::InitializeValue(array, 7), (std::array<int, 3>{7, 7, 7}));
    EXPECT_EQ(ArrayExtensions::InitializeDefault(array), (std::array<int, 3>{0, 0, 0}));

    // Two dimensions set the cells, not the rows (the rows keep their lengths).
    std::vector<std::vector<int>> grid{{1, 2, 3}, {4}};
    EXPECT_EQ(ArrayExtensions::InitializeValue(grid, 8), (std::vector<std::vector<int>>{{8, 8, 8}, {8}}));
    EXPECT_EQ(ArrayExtensions::InitializeDefault(grid), (std::vector<std::vector<int>>{{0, 0, 0}, {0}}));

    std::array<std::array<float, 2>, 2> fixed{};
    ArrayExtensions::InitializeValue(fixed, 1.5f);
    EXPECT_EQ(fixed, (std::array<std::array<float, 2>, 2>{{{1.5f, 1.5f}, {1.5f, 1.5f}}}));
}

TEST(DictionaryExtensions, AddRangeIsAllOrNothing) {
    std::map<std::string, int> prices{{"egg", 5}};
    DictionaryExtensions::AddRange(prices, std::map<std::string, int>{{"fence", 2}, {"gate", 3}});
    EXPECT_EQ(prices, (std::map<std::string, int>{{"egg", 5}, {"fence", 2}, {"gate", 3}}));

    const auto before = prices;
    // Map order puts "aaa" ahead of the clashing "egg", so inserting one by one would already have
    // added "aaa" before the throw. The comparison with the saved copy catches that.
    EXPECT_THROW(DictionaryExtensions::AddRange(prices, std::map<std::string, int>{{"aaa", 1}, {"egg", 9}}),
                 std::invalid_argument);
    EXPECT_EQ(prices, before);
    // Here the clash lies within the added range, not with the target. A vector is needed to
    // express it, since a map would hold just one "new".
    EXPECT_THROW(DictionaryExtensions::AddRange(
                     prices, std::vector<std::pair<std::string, int>>{{"new", 1}, {"new", 2}}),
                 std::invalid_argument);
    EXPECT_EQ(prices, before);

    int sum = 0;
    // The callback gets a writable reference: it adds up 5 + 2 + 3 and zeroes the stored prices as
    // it goes.
    DictionaryExtensions::ForEachValue(prices, [&](int& value) {
        sum += value;
        value = 0;
    });
    EXPECT_EQ(sum, 10);
    EXPECT_EQ(prices.at("gate"), 0);
}

struct Egg {
    std::string kind;
    int price = 0;

    // The names given here become the JSON keys, and their order is the order in the written text,
    // so changing either breaks the exact comparison below.
    template <class V> void Visit(V& v) {
        v("kind", kind);
        v("price", price);
    }
    friend bool operator==(const Egg&, const Egg&) = default;
};

TEST(JsonWorkaround, ArraysAndTablesOfRecordsRoundTrip) {
    const std::vector<Egg> eggs{{"rex", 5}, {"raptor", 3}};
    const std::string arrayText = JsonWorkaround::ArrayToJson(eggs);
    EXPECT_EQ(arrayText, R"([{"kind":"rex","price":5},{"kind":"raptor","price":3}])");
    EXPECT_EQ(JsonWorkaround::ArrayFromJson<Egg>(arrayText), eggs);
    // A JSON null reads as an empty list and is not an error.
    EXPECT_TRUE(JsonWorkaround::ArrayFromJson<int>("null").empty());

    // The map sorts its keys, so "a" is written first although "b" was listed first. The whole
    // value 2.0 keeps its decimal part in the text.
    const std::map<std::string, double> table{{"b", 0.5}, {"a", 2.0}};
    const std::string tableText = JsonWorkaround::TableToJson(table);
    EXPECT_EQ(tableText, R"({"a":2.0,"b":0.5})");
    EXPECT_EQ(JsonWorkaround::TableFromJson<double>(tableText), table);
}

TEST(JsonWorkaround, MalformedTextsNameTheOffendingElement) {
    EXPECT_THROW(JsonWorkaround::ArrayFromJson<int>("[1,"), platform::json::JsonError);
    EXPECT_THROW(JsonWorkaround::ArrayFromJson<int>(R"({"a":1})"), platform::json::JsonError);
    try {
        JsonWorkaround::ArrayFromJson<int>(R"([1, 2, "three"])");
        FAIL() << "a text element in an integer array was accepted";
    } catch (const platform::json::JsonError& e) {
        // Path positions count from zero, so the third element is [2].
        EXPECT_EQ(e.Path(), "[2]");
    }
    try {
        JsonWorkaround::TableFromJson<Egg>(R"({"rex": {"price": "many"}})");
        FAIL() << "a text price was accepted";
    } catch (const platform::json::JsonError& e) {
        EXPECT_NE(e.Path().find("rex"), std::string::npos) << e.Path();
    }
}

} // namespace
} // namespace mirelon::kernel
