#include "kernel/services/ErrorLogger.h"
#include "platform/core/Log.h"
#include "server/transport/JsonCreationConverter.h"
#include "server/transport/StandardJsonConverter.h"
#include "support/FakeServiceLocator.h"
#include "support/LogCapture.h"
#include "support/RecordingErrorSink.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace json = mirelon::platform::json;
using mirelon::kernel::EpochTime;
using mirelon::kernel::MongoId;
using mirelon::kernel::UtcTime;
using mirelon::server::StandardJsonConverter;

namespace sample {

enum class UserType { Default = 0, Portal = 1, Special = 2 };

} // namespace sample

template <> struct mirelon::platform::json::EnumNames<sample::UserType> {
    static constexpr EnumMember<sample::UserType> Members[] = {{sample::UserType::Default, "Default"},
                                                               {sample::UserType::Portal, "Portal"},
                                                               {sample::UserType::Special, "Special"}};
};

namespace sample {

class Action {
public:
    virtual ~Action() = default;
    template <class V> void Visit(V& v) { v("type", _type); }
    const std::string& Type() const { return _type; }

private:
    std::string _type;
};

class GrantXpAction : public Action {
public:
    template <class V> void Visit(V& v) {
        Action::Visit(v);
        v("amount", amount);
    }
    double amount = 0;
};

class AddProductAction : public Action {
public:
    template <class V> void Visit(V& v) {
        Action::Visit(v);
        v("product_id", productId);
        v("amount", amount);
    }
    MongoId productId;
    int amount = 0;
};

// An action family that falls back to an experience grant, and a stricter condition-like family.
class ActionConverter : public mirelon::server::JsonCreationConverter<Action> {
public:
    ActionConverter() : JsonCreationConverter("Action") {
        Add<GrantXpAction>("GrantXpAction").Add<AddProductAction>("AddProductAction");
    }
    std::unique_ptr<Action> Create(std::string_view type,
                                   const mirelon::platform::json::ObjectSource& jObject) const override {
        if (auto made = JsonCreationConverter::Create(type, jObject)) {
            return made;
        }
        mirelon::platform::EngineLog::Warning("no action found for type " + std::string(type));
        return std::make_unique<GrantXpAction>();
    }
};

class Reward {
public:
    virtual ~Reward() = default;
    template <class V> void Visit(V&) {}
};

class CoinReward : public Reward {
public:
    template <class V> void Visit(V& v) { v("coins", coins); }
    int coins = 0;
};

struct Record {
    MongoId id;
    UserType type = UserType::Default;
    std::optional<EpochTime> start;
    std::vector<EpochTime> videoAds;
    UtcTime serverTime{};
    std::unordered_set<MongoId> unlocked;
    std::vector<std::unique_ptr<Action>> actions;
    std::vector<std::unique_ptr<Reward>> rewards;
    std::vector<int> days;

    template <class V> void Visit(V& v) {
        v("_id", id);
        v("type", type);
        v("start_time", start);
        v("video_ads", videoAds);
        v("server_time", serverTime);
        v("unlocked_objects", unlocked);
        v("Actions", actions);
        v("rewards", rewards);
        v("event_calendar_days", days);
    }
};

} // namespace sample

template <> struct mirelon::platform::json::Polymorphic<sample::Action> {
    static const TypeRegistry<sample::Action>& Registry() {
        static const sample::ActionConverter converter;
        return converter;
    }
};

template <> struct mirelon::platform::json::Polymorphic<sample::Reward> {
    static const TypeRegistry<sample::Reward>& Registry() {
        static const TypeRegistry<sample::Reward> registry = [] {
            TypeRegistry<sample::Reward> r("Reward");
            r.Add<sample::CoinReward>("CoinReward");
            return r;
        }();
        return registry;
    }
};

namespace {

using sample::Record;
using sample::UserType;

class JsonConverter : public ::testing::Test {
protected:
    Record Read(const std::string& text) const { return *converter.DeserializeObject<Record>(text); }

    StandardJsonConverter converter;
    mirelon::testing::LogCapture log;
};

TEST_F(JsonConverter, ReadsEnumsByNameInAnyCaseOrNumber) {
    for (const std::string form : {R"("Portal")", R"("portal")", R"("PORTAL")", "1"}) {
        EXPECT_EQ(Read(R"({"TYPE":)" + form + "}").type, UserType::Portal) << form;
    }
    EXPECT_EQ(converter.SerializeObject(UserType::Special), R"("special")");
    EXPECT_THROW(Read(R"({"type":"Vip"})"), json::JsonError);
}

TEST_F(JsonConverter, ReadsEveryMongoIdForm) {
    const std::string hex = "5f1e3c2b9a8d7e6f5a4b3c2d";
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {'"' + hex + '"', hex},
        {R"({"$oid":")" + hex + "\"}", hex},
        {R"({"$id":17})", "17"},
        {"42", "42"},
        {R"({"other":1})", std::nullopt},
        {"null", std::nullopt},
        {"true", std::nullopt},
        // Texts on either side of what an id holds in itself, and the longest integers.
        {'"' + hex + "e\"", hex + "e"},
        {R"({"$oid":")" + hex + hex + "\"}", hex + hex},
        {"18446744073709551615", "18446744073709551615"},
        {"-9223372036854775808", "-9223372036854775808"},
    };
    for (const auto& [form, expected] : cases) {
        EXPECT_EQ(Read(R"({"_id":)" + form + "}").id.Value(), expected) << form;
    }
    Record r;
    EXPECT_EQ(converter.SerializeObject(r.id), "null");
    r.id = MongoId(hex);
    EXPECT_EQ(converter.SerializeObject(r.id), '"' + hex + '"');
}

// The reply reader sees members in the order the server wrote them, which the id rules and the
// letter-case fallback depend on; the object model would have sorted them.
TEST_F(JsonConverter, ReadsMembersInDocumentOrder) {
    const std::vector<std::pair<std::string, std::optional<std::string>>> ids = {
        {R"({"$oid":"a","$id":"b"})", "b"},             // the last id member wins
        {R"({"$id":"b","$oid":"a"})", "a"},             //
        {R"({"$id":"a","x":{"y":1},"$oid":"b"})", "a"}, // the first end of an object ends the reading
        {R"({"x":{},"$oid":"b"})", std::nullopt},
    };
    for (const auto& [form, expected] : ids) {
        EXPECT_EQ(Read(R"({"_id":)" + form + "}").id.Value(), expected) << form;
    }
    // No exact key: the first variant in the text, not the first in sorted order ("TYPE" < "Type").
    EXPECT_EQ(Read(R"({"Type":"portal","TYPE":"special"})").type, UserType::Portal);
    EXPECT_EQ(Read(R"({"TYPE":"special","Type":"portal"})").type, UserType::Special);
    EXPECT_EQ(Read(R"({"Type":"portal","type":"special","TYPE":"default"})").type, UserType::Special);
}

TEST_F(JsonConverter, ReadsEveryEpochTimeForm) {
    const std::vector<std::pair<std::string, std::optional<std::int64_t>>> cases = {
        {"1600000000", 1600000000},   {R"("1600000000")", 1600000000},
        {"1600000000.4", 1600000000}, {"1600000000.5", 1600000000},
        {"1600000001.5", 1600000002}, {R"({"$numberLong":"1600000000000"})", 1600000000},
        {"null", std::nullopt},       {R"("soon")", std::nullopt},
    };
    for (const auto& [form, expected] : cases) {
        const auto start = Read(R"({"start_time":)" + form + "}").start;
        EXPECT_EQ(start ? std::optional(start->ToLong()) : std::nullopt, expected) << form;
    }
    const auto record = Read(R"({"video_ads":[1600000000,"1600000060"],"server_time":"1600000000"})");
    ASSERT_EQ(record.videoAds.size(), 2u);
    EXPECT_EQ(record.videoAds[1].ToLong(), 1600000060);
    EXPECT_EQ(record.serverTime, EpochTime(1600000000).DateTime());
    EXPECT_EQ(Read(R"({"server_time":null})").serverTime, UtcTime{}); // no time: as if absent
    EXPECT_EQ(converter.SerializeObject(EpochTime(1600000000)), "1600000000");
    try {
        Read(R"({"video_ads":[1,null]})");
        ADD_FAILURE() << "a list item without a time must fail";
    } catch (const json::JsonError& e) {
        EXPECT_EQ(e.Path(), "video_ads[1]");
    }
}

TEST_F(JsonConverter, PicksFamilyClassesByTypeAndSkipsWhatCannotBeMade) {
    const auto record = Read(
        R"({"actions":[{"type":"AddProductAction","product_id":{"$oid":"abc"},"amount":2},)"
        R"({"type":"MysteryAction","amount":5},{"type":"GrantXpAction","amount":10}],)"
        R"("rewards":[{"type":"CoinReward","coins":3},{"type":"GemReward"},{"type":"CoinReward","coins":4}],)"
        R"("unlocked_objects":["a","b","a"]})");
    ASSERT_EQ(record.actions.size(), 3u);
    const auto* product = dynamic_cast<const sample::AddProductAction*>(record.actions[0].get());
    ASSERT_NE(product, nullptr);
    EXPECT_EQ(product->productId, "abc");
    // The family's own fallback: an experience grant, filled from the same object.
    const auto* fallback = dynamic_cast<const sample::GrantXpAction*>(record.actions[1].get());
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->amount, 5);
    EXPECT_EQ(fallback->Type(), "MysteryAction");
    EXPECT_TRUE(log.Contains("no action found for type MysteryAction"));

    ASSERT_EQ(record.rewards.size(), 2u);
    EXPECT_EQ(dynamic_cast<const sample::CoinReward&>(*record.rewards[1]).coins, 4);
    EXPECT_EQ(log.Count(mirelon::platform::LogType::Warning), 2u);
    EXPECT_TRUE(
        log.Contains(R"(JsonCreationConverter could not find an extended class "GemReward" for "Reward")"));
    EXPECT_EQ(record.unlocked.size(), 2u);

    const sample::ActionConverter direct;
    EXPECT_FALSE(direct.CanWrite());
    EXPECT_TRUE(direct.CanConvert<sample::GrantXpAction>());
    EXPECT_EQ(dynamic_cast<sample::GrantXpAction&>(*direct.ReadJson(nlohmann::json::parse(R"({"amount":3})")))
                  .amount,
              3);
}

TEST_F(JsonConverter, ReportsAnUnknownFamilyTypeAsAGameWarning) {
    mirelon::testing::RecordingErrorSink sink;
    mirelon::kernel::ErrorLogger errorLogger{sink};
    const StandardJsonConverter reporting{mirelon::kernel::Later<mirelon::kernel::ErrorLogger>(errorLogger)};

    const auto record = *reporting.DeserializeObject<Record>(
        R"({"rewards":[{"type":"GemReward"},{"type":"CoinReward","coins":4}]})");

    ASSERT_EQ(record.rewards.size(), 1u);
    ASSERT_EQ(sink.reports.size(), 1u);
    EXPECT_EQ(sink.reports[0].type, mirelon::platform::LogType::Warning);
    EXPECT_NE(sink.reports[0].error.find(R"(could not find an extended class "GemReward" for "Reward")"),
              std::string::npos);
    EXPECT_TRUE(log.Contains("GemReward")); // still in the engine log too
}

TEST_F(JsonConverter, PopulatesListsByAppendingAndReportsBadTexts) {
    Record record;
    const std::string text = R"({"Event_Calendar_Days":[1,2],"type":"special"})";
    converter.PopulateObject(record, text, false);
    converter.PopulateObject(record, text, false);
    EXPECT_EQ(record.days, (std::vector<int>{1, 2, 1, 2}));
    EXPECT_EQ(record.type, UserType::Special);
    converter.PopulateObject(record, text, true);
    EXPECT_EQ(record.days, (std::vector<int>{1, 2}));

    EXPECT_FALSE(converter.DeserializeObject<Record>("").has_value());
    EXPECT_FALSE(converter.DeserializeObject<Record>(" \n").has_value());
    EXPECT_THROW(converter.DeserializeObject<Record>("{\"type\":"), json::JsonError);
    EXPECT_THROW(converter.PopulateObject(record, "<html>", false), json::JsonError);
    EXPECT_EQ(*converter.DeserializeObject<std::string>(R"("hash")"), "hash");
}

// Texts above LargeText are read in place; a text read while another one is being read (here from
// the inspector, which sees the text's root) leaves the outer document as it was.
TEST_F(JsonConverter, LargeTextsReadInsideOneAnotherKeepTheOuterDocument) {
    const auto large = [](int first) {
        std::string text = R"({"_id":"5f1e3c2b9a8d7e6f5a4b3c2d","event_calendar_days":[)";
        for (int day = first; text.size() <= StandardJsonConverter::LargeText; ++day) {
            text += std::to_string(day) + ',';
        }
        text.back() = ']';
        return text + "}";
    };
    const std::string outer = large(0);
    const std::string inner = large(7);
    std::optional<Record> innerRecord;
    bool inPlace = false;
    const mirelon::server::IJsonConverter::Inspector readInner = [&](const mirelon::server::ReplyRoot& root) {
        inPlace = std::holds_alternative<json::TextNode>(root.node);
        innerRecord = converter.DeserializeObject<Record>(inner);
    };
    const std::optional<Record> outerRecord = converter.DeserializeObject<Record>(outer, readInner);
    ASSERT_TRUE(outerRecord && innerRecord);
    EXPECT_TRUE(inPlace);
    ASSERT_GT(outerRecord->days.size(), 100000u);
    EXPECT_EQ(outerRecord->days.front(), 0);
    EXPECT_EQ(outerRecord->days.back(), static_cast<int>(outerRecord->days.size()) - 1);
    EXPECT_EQ(outerRecord->id.Value(), "5f1e3c2b9a8d7e6f5a4b3c2d");
    EXPECT_EQ(innerRecord->days.front(), 7);
    // A long text that is not JSON changes nothing; the converter reads on after it.
    Record kept;
    EXPECT_THROW(converter.PopulateObject(kept, inner.substr(0, inner.size() - 1), false), json::JsonError);
    EXPECT_TRUE(kept.days.empty());
    EXPECT_FALSE(kept.id.Value().has_value());
    EXPECT_EQ(Read(R"({"type":"portal","event_calendar_days":[3]})").days, std::vector<int>{3});
    EXPECT_EQ(Read(outer).days.size(), outerRecord->days.size());
}

TEST_F(JsonConverter, WritesRequestBodiesWithWireForms) {
    Record record =
        Read(R"({"_id":"u1","type":1,"start_time":5,"Actions":[{"type":"GrantXpAction","amount":2}]})");
    EXPECT_EQ(
        converter.SerializeObject(record),
        R"({"_id":"u1","type":"portal","start_time":5,"video_ads":[],"server_time":0,"unlocked_objects":[],)"
        R"("Actions":[{"type":"GrantXpAction","amount":2.0}],"rewards":[],"event_calendar_days":[]})");
}

} // namespace
