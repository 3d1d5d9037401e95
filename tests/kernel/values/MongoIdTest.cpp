#include "kernel/values/MongoId.h"

#include "kernel/values/MongoIdGenerator.h"

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <vector>

namespace mirelon::kernel {

void PrintTo(const MongoId& id, std::ostream* os) {
    *os << (id.IsNull() ? "<no id>" : id.ToString());
}

namespace {

constexpr std::int32_t L = MongoIdGenerator::kCounterLimit;

TEST(MongoIdJson, ReadsStringsNumbersAndTheObjectForms) {
    struct Case {
        const char* json;
        std::optional<std::string> text;
    };
    const std::vector<Case> cases = {
        {R"("5f1a2b3c4d5e6f7a8b9c0d1e")", "5f1a2b3c4d5e6f7a8b9c0d1e"},
        {R"({"$oid": "5f1a2b3c4d5e6f7a8b9c0d1e"})", "5f1a2b3c4d5e6f7a8b9c0d1e"},
        {R"({"$id": 17})", "17"},
        {"17", "17"},
        {"-3", "-3"},
        {"18446744073709551615", "18446744073709551615"},
        {R"({"$id": "a", "$oid": "b"})", "b"},
        {R"({"$oid": "b", "$id": "a"})", "a"},
        {R"({"x": 1, "$oid": "b", "y": true})", "b"},
        {R"({"$id": 1.5})", std::nullopt},
        {R"({"$id": null})", std::nullopt},
        // The first end of an object ends the reading, a nested one included.
        {R"({"meta": {}, "$oid": "b"})", std::nullopt},
        {R"({"meta": {"$oid": "inner"}, "$oid": "outer"})", "inner"},
        {R"({"name": "no id here"})", std::nullopt},
        {"{}", std::nullopt},
        {"null", std::nullopt},
        {"1.5", std::nullopt},
        {"true", std::nullopt},
        {R"(["5f1a"])", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(MongoId::FromJson(nlohmann::ordered_json::parse(c.json)).Value(), c.text);
    }
    // The sorted document model reads the same forms.
    EXPECT_EQ(MongoId::FromJson(nlohmann::json::parse(R"({"$oid": "abc"})")), "abc");
}

TEST(MongoIdJson, WritesTheTextOrNull) {
    EXPECT_EQ(MongoId("5f1a").ToJson().dump(), R"("5f1a")");
    EXPECT_EQ(MongoId(42).ToJson().dump(), R"("42")");
    EXPECT_TRUE(MongoId().ToJson().is_null());
}

TEST(MongoId, ComparesOrdinallyAndTreatsNoTextAsNull) {
    EXPECT_TRUE(MongoId("abc") == "abc");
    EXPECT_FALSE(MongoId("abc") == "ABC");
    EXPECT_TRUE(MongoId("abc") != MongoId("abd"));
    EXPECT_TRUE(MongoId() == MongoId());
    EXPECT_FALSE(MongoId() == "");
    EXPECT_FALSE(MongoId() == MongoId(""));
    EXPECT_TRUE(MongoId(42) == "42");

    std::unordered_set<MongoId> ids{MongoId("a"), MongoId("b"), MongoId("a")};
    EXPECT_EQ(ids.size(), 2u);
}

// Texts up to 24 characters are held in the id and longer ones apart; copies, moves and
// assignments between the two forms keep the text, its equality and its hash.
TEST(MongoId, KeepsTextsOnBothSidesOfTheInPlaceLimit) {
    const std::string base = "0123456789abcdefghijklmnopqrstuvwxyz0123456789";
    const std::vector<std::size_t> lengths = {0, 1, 23, 24, 25, 47};
    std::vector<MongoId> ids;
    for (const std::size_t length : lengths) {
        const std::string text = base.substr(0, length);
        SCOPED_TRACE(length);
        MongoId id(text);
        EXPECT_FALSE(id.IsNull());
        EXPECT_EQ(id.Value(), std::optional<std::string>(text));
        EXPECT_EQ(id.ToString(), text);
        EXPECT_EQ(id.GetHashCode(), std::hash<std::string>{}(text));
        EXPECT_EQ(id.ToJson(), nlohmann::json(text));
        EXPECT_EQ(MongoId::FromJson(nlohmann::json(text)), id);

        const MongoId copy(id);
        EXPECT_EQ(copy, id);
        EXPECT_EQ(std::hash<MongoId>{}(copy), std::hash<MongoId>{}(id));
        MongoId moved(std::move(id));
        EXPECT_EQ(moved, copy);
        EXPECT_EQ(moved, text);
        ids.push_back(copy);
    }
    // Neighbours of one prefix differ in both directions, across the limit included.
    for (std::size_t i = 0; i < ids.size(); ++i) {
        for (std::size_t j = 0; j < ids.size(); ++j) {
            EXPECT_EQ(ids[i] == ids[j], i == j) << lengths[i] << " vs " << lengths[j];
        }
    }
    // The empty text is a text: it is neither the id without text nor equal to it.
    EXPECT_NE(MongoId(""), MongoId());
    EXPECT_EQ(MongoId().Value(), std::nullopt);
    EXPECT_EQ(MongoId("").Value(), std::optional<std::string>(""));

    // Assignments from each form over each form, self-assignment included.
    for (std::size_t i = 0; i < ids.size(); ++i) {
        for (std::size_t j = 0; j < ids.size(); ++j) {
            MongoId target = ids[i];
            target = ids[j];
            EXPECT_EQ(target, ids[j]) << lengths[i] << " := " << lengths[j];
            MongoId source = ids[j];
            target = ids[i];
            target = std::move(source);
            EXPECT_EQ(target, ids[j]) << lengths[i] << " := move " << lengths[j];
            target = MongoId();
            EXPECT_TRUE(target.IsNull());
        }
        MongoId self = ids[i];
        const MongoId& alias = self;
        self = alias;
        EXPECT_EQ(self, ids[i]);
        // A text given as a view into the id's own: whole, and its tail.
        self.Assign(*self.Value());
        EXPECT_EQ(self, ids[i]);
        const std::string text = ids[i].ToString();
        for (const std::size_t from : {std::size_t{0}, text.size() / 2}) {
            MongoId target = ids[i];
            target.Assign(target.Value()->substr(from));
            EXPECT_EQ(target, text.substr(from)) << lengths[i] << " from " << from;
            for (std::size_t j = 0; j < ids.size(); ++j) {
                target = ids[j];
                target.Assign(text.substr(from));
                EXPECT_EQ(target, text.substr(from))
                    << lengths[j] << " := " << lengths[i] << " from " << from;
            }
        }
    }
    std::unordered_set<MongoId> set(ids.begin(), ids.end());
    set.insert(MongoId(base.substr(0, 25)));
    set.insert(MongoId(base.substr(0, 24)));
    EXPECT_EQ(set.size(), ids.size());
    EXPECT_EQ(set.count(MongoId(base.substr(0, 47))), 1u);
}

// Assign copies a text of every length the id holds in place, over every form, and from a view
// into the id's own text at every offset.
TEST(MongoId, AssignTakesEveryInPlaceLengthOverEveryFormAndFromItsOwnText) {
    const std::string base = "0123456789abcdefghijklmnopqrstuvwxyz";
    const std::vector<MongoId> forms = {MongoId(), MongoId("x"), MongoId(base.substr(0, 24)),
                                        MongoId(base.substr(0, 30))};
    for (std::size_t n = 0; n <= MongoId::kInlineCapacity; ++n) {
        const std::string text = base.substr(0, n);
        for (const MongoId& form : forms) {
            MongoId id = form;
            id.Assign(text);
            EXPECT_EQ(id, text) << n;
            EXPECT_EQ(id, MongoId(text)) << n;
        }
        for (std::size_t from = 0; from <= n; ++from) {
            MongoId id(text);
            id.Assign(id.Value()->substr(from));
            EXPECT_EQ(id, text.substr(from)) << n << " from " << from;
        }
    }
}

TEST(MongoId, TextOfAnIdWithoutTextIsAnArgumentError) {
    try {
        (void)MongoId().ToString();
        FAIL() << "expected std::invalid_argument";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("id"), std::string::npos);
    }
    EXPECT_EQ(MongoId("x").ToString(), "x");
}

// Scripted random source: the random part of each id, then the counter's start value.
struct ScriptedRandom {
    std::int32_t randomPart = 0;
    std::int32_t counterStart = 0;
    int counterDraws = 0;
    std::int32_t operator()(std::int32_t min, std::int32_t max) {
        if (min == 0 && max == INT32_MAX) {
            return randomPart;
        }
        EXPECT_EQ(min, -L);
        EXPECT_EQ(max, L);
        ++counterDraws;
        return counterStart;
    }
};

TEST(MongoIdGenerator, LaysOutTimeDeviceRandomAndCounterBytes) {
    struct Case {
        const char* name;
        std::int64_t nowMillis;
        const char* device;
        std::int32_t randomPart;
        std::int32_t counterStart;
        const char* expected;
    };
    const std::vector<Case> cases = {
        // 16,909,060 s is 0x01020304: least significant byte first.
        {"time little-endian", 16'909'060'999, "abcdef", 0x12345678, 5,
         "04030201"
         "050705"
         "4c44"
         "060000"},
        {"long device id folds every byte", 0, "abcdefg", 0, -2,
         "00000000"
         "620705"
         "0000"
         "ffffff"},
        {"short device id pads with zero", 0, "a", 0, 0,
         "00000000"
         "610000"
         "0000"
         "010000"},
        {"empty device id", 0, "", 0, 0,
         "00000000"
         "000000"
         "0000"
         "010000"},
        {"time truncates to 32 bits", (0x1'0000'0005LL) * 1000, "", 0, 0,
         "05000000"
         "000000"
         "0000"
         "010000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedRandom random{c.randomPart, c.counterStart};
        MongoIdGenerator generator([&] { return c.nowMillis; }, c.device, std::ref(random));
        EXPECT_EQ(generator.CreateNew(), c.expected);
    }
}

TEST(MongoIdGenerator, CounterStartsOnceThenClimbsAndWraps) {
    ScriptedRandom random{0, L - 2};
    MongoIdGenerator generator([] { return std::int64_t{1000}; }, "dev", std::ref(random));
    EXPECT_EQ(generator.GetNext3ByteCount(), L - 1); // 16,777,214
    EXPECT_EQ(generator.GetNext3ByteCount(), -L);    // -16,777,215
    EXPECT_EQ(generator.GetNext3ByteCount(), -L + 1);
    EXPECT_EQ(random.counterDraws, 1);

    // Its three low bytes: 01 00 00.
    ScriptedRandom wrapping{0, L - 1};
    MongoIdGenerator second([] { return std::int64_t{0}; }, "", std::ref(wrapping));
    EXPECT_EQ(second.CreateNew().ToString().substr(18), "010000");
}

TEST(MongoIdGenerator, IdsOfOneSecondDifferInTheCounter) {
    ScriptedRandom random{777, 100};
    MongoIdGenerator generator([] { return std::int64_t{1'600'000'000'000}; }, "device", std::ref(random));
    std::string first = generator.CreateNew().ToString();
    std::string second = generator.CreateNew().ToString();
    EXPECT_EQ(first.substr(0, 18), second.substr(0, 18));
    EXPECT_EQ(first.substr(18), "650000");
    EXPECT_EQ(second.substr(18), "660000");
}

TEST(MongoIdGenerator, GeneratedIdsAreHexAndSurviveTextAndJsonRoundTrips) {
    using namespace std::chrono;
    MongoIdGenerator generator(
        [] { return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count(); },
        "3f9ac0de1b2c4d5e6f708192a3b4c5d6");
    std::unordered_set<std::string> seen;
    for (int i = 0; i < 20'000; ++i) {
        MongoId id = generator.CreateNew();
        const std::string& text = id.ToString();
        ASSERT_EQ(text.size(), 24u);
        ASSERT_TRUE(std::all_of(text.begin(), text.end(), [](char ch) {
            return (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f');
        })) << text;
        ASSERT_EQ(MongoId(text), id);
        ASSERT_EQ(MongoId::FromJson(id.ToJson()), id);
        ASSERT_EQ(MongoId::FromJson(nlohmann::json{{"$oid", text}}), id);
        ASSERT_TRUE(seen.insert(text).second) << "duplicate " << text;
    }
}

} // namespace
} // namespace mirelon::kernel
