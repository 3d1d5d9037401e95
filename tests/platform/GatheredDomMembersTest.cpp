/*
 * Checks that the gathered way of reading a JSON object into a record behaves as the ordinary
 * reader does. A table of objects is read by both, each time into a fresh record under its own log
 * capture, and the written-back record or error text is compared together with the log. The
 * ordinary reader thus supplies the expected result, and the table holds none. Two last checks
 * make sure that the failing cases really do fail or warn.
 */
#include "platform/json/GatheredDomMembers.h"

#include "platform/json/JsonError.h"
#include "platform/json/Reader.h"
#include "platform/json/Writer.h"
#include "support/LogCapture.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace json = mirelon::platform::json;

namespace {

struct Inner {
    std::int32_t Level = 0;
    std::string Name;
    // The visitor is handed each key with a reference to its member, so one function serves both
    // reading and writing. The key, not the member's name, is what appears in the JSON.
    template <class V> void Visit(V& v) {
        v("level", Level);
        v("name", Name);
    }
};

// Every kind of member the gathered read takes straight or hands to the full rules.
struct Stack {
    // Several members start from telling values, here "kept", -1 and 5, so a member left untouched
    // can be told from one that was set to zero or emptied.
    std::string Id = "kept";
    std::int32_t Count = -1;
    std::uint8_t Small = 0;
    std::int64_t Time = 0;
    bool Unlocked = false;
    std::optional<std::int32_t> Extra;
    std::vector<std::int32_t> Cells;
    std::optional<Inner> Info;
    std::int32_t Guarded = 5;
    template <class V> void Visit(V& v) {
        v("_id", Id);
        v("count", Count);
        v("small", Small);
        v("last_updated", Time);
        v("manually_unlocked", Unlocked);
        v("extra", Extra);
        v("cells", Cells);
        v("info", Info);
        // The third argument attaches a rule to this member; a negative value then leads to a
        // warning that names the key instead of an error.
        v("guarded", Guarded, json::NotNegativeOrDefault);
    }
};

struct Outcome {
    std::string record; // the record written back, or the error text
    std::string log;
};

// Runs one reader and reduces everything it did to two strings. The capture has to exist before
// the read, or warnings would be missed. A JsonError becomes the record text, while any other
// exception passes through and fails the test. After an error the half-filled record is not
// compared.
template <class ReadFn> Outcome ReadWith(const nlohmann::json& j, ReadFn read) {
    mirelon::testing::LogCapture log;
    Outcome outcome;
    Stack stack;
    try {
        read(j, stack);
        outcome.record = json::WriteText(stack);
    } catch (const json::JsonError& e) {
        outcome.record = std::string("error: ") + e.what();
    }
    outcome.log = log.Text();
    return outcome;
}

nlohmann::json LongObject() {
    // The default object type sorts its keys, and capitals sort before small letters, so "COUNT"
    // comes ahead of "Count". With the 20 fillers the object has 23 members.
    nlohmann::json j = {{"COUNT", 3}, {"Count", 4}, {"cells", {1, 2}}};
    for (int i = 0; i < 20; ++i) {
        j["filler_" + std::to_string(i)] = i;
    }
    return j;
}

// The same record, the same error text and the same warnings as the object model's own read.
TEST(GatheredDomRead, ReadsAsTheObjectModelReaderDoes) {
    struct Case {
        const char* name;
        nlohmann::json object;
    };
    // The range cases sit just outside their types: 4294967296 is 2 to the power 32 and 256 is 2
    // to the power 8, so plain truncation would turn both into 0, and -1 would become 255 in the
    // unsigned byte.
    const Case cases[] = {
        {"every key in its usual form",
         {{"_id", "s1"},
          {"count", 2},
          {"small", 200},
          {"last_updated", 1700000000},
          {"manually_unlocked", true},
          {"extra", 7},
          {"cells", {1, 2, 3}},
          {"info", {{"level", 3}, {"name", "blue"}}},
          {"guarded", 9}}},
        {"no keys", nlohmann::json::object()},
        {"keys in other letter cases, the first in the object's order taken",
         {{"COUNT", 1}, {"Count", 2}, {"_ID", "upper"}, {"Manually_Unlocked", true}}},
        {"an exact key beside one in another case", {{"COUNT", 1}, {"count", 2}}},
        {"scalars in the other forms the rules take",
         {{"_id", 42}, {"count", "12"}, {"manually_unlocked", "TRUE"}, {"last_updated", 3.0}, {"extra", ""}}},
        {"null for a text, an optional and a list",
         {{"_id", nullptr}, {"extra", nullptr}, {"cells", nullptr}}},
        {"an integer beyond its member's range", {{"count", 4294967296LL}}},
        {"a negative integer for an unsigned member", {{"small", -1}}},
        {"an unsigned integer beyond its member", {{"small", 256}}},
        {"a text where a number belongs", {{"count", "many"}}},
        {"a nested record that fails", {{"info", {{"level", "high"}}}}},
        {"a rule's member below its minimum", {{"guarded", -3}, {"count", 1}}},
        {"a rule's member of the wrong form", {{"guarded", "x"}}},
        {"more members than the short list", LongObject()},
        {"not an object", nlohmann::json::array({1, 2})},
        {"a text", "stack"},
        {"null", nullptr},
    };
    for (const Case& c : cases) {
        // As built (integers signed) and as parsed from its text (non-negative integers unsigned).
        for (const nlohmann::json& object : {c.object, nlohmann::json::parse(c.object.dump())}) {
            // Both reads get the same object, and ReadWith gives each a new Stack, so nothing
            // carries over from one reader to the other.
            const Outcome expected =
                ReadWith(object, [](const nlohmann::json& j, Stack& s) { json::Read(j, s); });
            const Outcome gathered =
                ReadWith(object, [](const nlohmann::json& j, Stack& s) { json::ReadGathered(j, s); });
            EXPECT_EQ(gathered.record, expected.record) << c.name << ": " << object.dump();
            EXPECT_EQ(gathered.log, expected.log) << c.name << ": " << object.dump();
        }
    }
    // The table reaches the failing forms: a refusal's text and a rule's warning.
    const auto gathered = [](const nlohmann::json& j) {
        return ReadWith(j, [](const nlohmann::json& o, Stack& s) { json::ReadGathered(o, s); });
    };
    // A result of 0 from rfind with start position 0 means the text begins with "error: ". Two
    // readers that both ignored bad input would agree with each other, so agreement alone would
    // not show this.
    EXPECT_EQ(gathered({{"count", "many"}}).record.rfind("error: ", 0), 0u);
    EXPECT_NE(gathered({{"guarded", -3}}).log.find("guarded"), std::string::npos);
}

} // namespace
