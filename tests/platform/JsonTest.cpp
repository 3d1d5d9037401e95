/*
 * Checks JSON reading and writing against small record types that list their members in a
 * templated Visit, which serves both directions: a reader fills the members it is handed and a
 * writer emits them in the order of the calls. Specialisations of EnumNames, Adapter and
 * Polymorphic add enumeration names, custom wire forms and class registries, and have to precede
 * their first use. Tests on the JsonReaders fixture run once per ReaderKind, so one expectation
 * binds four ways of reading the same text. Their texts go through ReadAs for a new object or
 * ReadInto for one that already holds values, and ErrorOf turns an expected JsonError into its
 * message. The remaining tests are plain ones for writing, parsing, spare string capacity, the
 * type registry and the object model's merge and path lookup.
 */
#include "platform/json/ObjectModel.h"
#include "platform/json/Reader.h"
#include "platform/json/Writer.h"
#include "support/LogCapture.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace json = mirelon::platform::json;
using nlohmann::json_literals::operator""_json;

namespace fixture {

// A plain enumeration: its EnumNames sets no Flags, so "food, decor" style lists are refused for
// it, while a number without a member, such as 7, is still taken as a value.
enum class Currency { Default = 0, Premium = 1, Amber = 2, Friend_point = 3 };
// The members are single bits so that a list can be combined: Food and Decor give 1 | 4 = 5. The
// unsigned underlying type is what puts the text "-1" out of range.
enum class Category : std::uint32_t { None = 0, Food = 1, Toys = 2, Decor = 4 };
enum class Tone { Soft = 0, Loud = 1, Shout = 2 };

} // namespace fixture

// Members are spelled here as a reader compares them exactly; the writer puts them in lower case,
// so Friend_point leaves as "friend_point" and comes back through the match that ignores case.
template <> struct mirelon::platform::json::EnumNames<fixture::Currency> {
    static constexpr EnumMember<fixture::Currency> Members[] = {
        {fixture::Currency::Default, "Default"},
        {fixture::Currency::Premium, "Premium"},
        {fixture::Currency::Amber, "Amber"},
        {fixture::Currency::Friend_point, "Friend_point"}};
};

// Two names that differ only in letter case.
template <> struct mirelon::platform::json::EnumNames<fixture::Tone> {
    // The order matters. "LOUD" equals the third name exactly and gives Shout, while "loud" equals
    // none exactly and takes the first name that matches without regard to case, which is Loud.
    static constexpr EnumMember<fixture::Tone> Members[] = {
        {fixture::Tone::Soft, "Soft"}, {fixture::Tone::Loud, "Loud"}, {fixture::Tone::Shout, "LOUD"}};
};

template <> struct mirelon::platform::json::EnumNames<fixture::Category> {
    static constexpr EnumMember<fixture::Category> Members[] = {{fixture::Category::None, "None"},
                                                                {fixture::Category::Food, "Food"},
                                                                {fixture::Category::Toys, "Toys"},
                                                                {fixture::Category::Decor, "Decor"}};
    // Turns on the comma list: with it the text "food,toys" reads as 1 | 2 = 3. Writing is not the
    // mirror image, since a combined value such as 3 is written as a number.
    static constexpr bool Flags = true;
};

namespace fixture {

// Its fields are private and have no setters, so a reader can reach them only through the
// references that Visit hands over.
class Price {
public:
    std::uint32_t Amount() const { return _amount; }
    Currency GetCurrency() const { return _currency; }
    const std::optional<std::string>& Tag() const { return _tag; }

    // The keys are the wire names and need not match the fields. Visit is not const because a
    // reader assigns through the same references that a writer only looks at; the order of the
    // calls fixes the order in the written text.
    template <class V> void Visit(V& v) {
        v("price", _amount);
        v("Currency", _currency);
        v("tag", _tag);
    }

private:
    std::uint32_t _amount = 0;
    Currency _currency = Currency::Default;
    // Stays empty when the key is absent and is then written as "tag":null, not left out.
    std::optional<std::string> _tag;
};

// The level is what Account sorts by; the id lets a test see which of two gifts with equal levels
// came first.
struct Gift {
    int level = 0;
    std::string id;
    template <class V> void Visit(V& v) {
        v("level", level);
        v("id", id);
    }
};

// Gathers the member kinds a record can hold: text, number, flag, nested record, list of records,
// map and raw JSON. Its name and level start at values that are neither empty nor zero, so a test
// can tell a member left at its default from one that was reset.
struct Account {
    std::string name = "unnamed";
    std::int32_t level = 7;
    bool flag = false;
    Price main;
    std::vector<Price> prices;
    std::map<std::string, float> statistics;
    std::vector<Gift> gifts;
    nlohmann::json extra;
    // Not passed to Visit, so it is neither read nor written; it only counts how often the hook
    // below has run.
    int afterReadCalls = 0;

    template <class V> void Visit(V& v) {
        v("name", name);
        v("level", level);
        v("flag", flag);
        v("main", main);
        v("prices", prices);
        v("statistics", statistics);
        // The key differs from the field's name, so a text that says "gifts" would be an unknown
        // member and leave this list alone.
        v("pending_gifts", gifts);
        v("extra", extra);
    }
    // Kept ordered by level, equal levels in arrival order.
    void AfterRead() {
        // Stability gives the arrival order for equal levels: 5a, 2b, 5c becomes 2b, 5a, 5c. A
        // plain std::sort would be free to swap the two gifts of level 5.
        std::stable_sort(gifts.begin(), gifts.end(),
                         [](const Gift& a, const Gift& b) { return a.level < b.level; });
        ++afterReadCalls;
    }
};

struct User {
    Account wallet;
    template <class V> void Visit(V& v) { v("wallet", wallet); }
};

// Puts a value of type T under the key "value", which is why so many expected errors start with
// "value". The braces value-initialise T, so an int starts at 0 when the key is missing.
template <class T> struct Box {
    T value{};
    template <class V> void Visit(V& v) { v("value", value); }
};

// A text value type with its own wire form: a string, or an object with "$id".
struct Tag {
    std::string text;
};

// A member converter that reads "yes"/"no".
struct YesNo {
    // A text other than "yes" reads as false without an error; only a value that is no text is
    // refused. The message names no member, as the record reader puts the path in front: "on:
    // expected yes or no".
    void Read(const nlohmann::json& j, bool& out) const {
        if (!j.is_string()) {
            throw json::JsonError("expected yes or no");
        }
        out = j.get<std::string>() == "yes";
    }
    void Write(nlohmann::json& j, bool value) const { j = value ? "yes" : "no"; }
};

// Passing YesNo as a third argument replaces the usual rule for a bool, so a JSON true is refused
// here although a plain bool member takes it.
struct Switch {
    bool on = false;
    template <class V> void Visit(V& v) { v("on", on, YesNo{}); }
};

// The virtual destructor lets a unique_ptr to Shape delete a Circle or Square correctly, and it
// also makes the class polymorphic, which the dynamic_casts in the tests need.
class Shape {
public:
    virtual ~Shape() = default;
    std::string name;
    // A member template cannot be virtual, so calling this through a Shape reference visits the
    // name alone. The fields of a derived class are reached only once its real class is known,
    // which is what the registry below is for.
    template <class V> void Visit(V& v) { v("name", name); }
};

class Circle : public Shape {
public:
    double radius = 0;
    template <class V> void Visit(V& v) {
        // The Visit of a derived class hides the one of its base, so the name is visited only
        // because of this call. Coming first, it also puts "name" before "radius" in the written
        // text.
        Shape::Visit(v);
        v("radius", radius);
    }
};

class Square : public Shape {
public:
    // An int, so that a side of 18446744073709551616 fails as a field of a known class.
    int side = 0;
    template <class V> void Visit(V& v) {
        Shape::Visit(v);
        v("side", side);
    }
};

// Holds shapes both in a list and as a single pointer, because a refused shape ends differently in
// each: the list leaves the item out, the pointer is null.
struct Drawing {
    std::vector<std::unique_ptr<Shape>> shapes;
    std::unique_ptr<Shape> cover;
    template <class V> void Visit(V& v) {
        v("shapes", shapes);
        v("cover", cover);
    }
};

// A reply whose members fall back one by one (FieldRule.h).
struct Member {
    std::string name;
    // Starts at 1, so a level that was never read shows up as 1 in the written text and not as a
    // zero.
    std::int32_t level = 1;
    template <class V> void Visit(V& v) {
        v("name", name);
        v("level", level);
    }
};
// Pairs members with reading rules. The numbers and texts under a rule start at recognisable
// values, such as seats 5 and target 7, so a test can see that a bad value led back to the
// default.
struct Club {
    std::string title = "untitled";
    std::int32_t seats = 5;
    std::uint64_t target = 7;
    std::optional<std::int32_t> rank;
    std::vector<Member> members;
    std::vector<Member> guests;
    Member lead;
    std::optional<std::vector<Member>> visitors;
    std::int32_t goal = 1;
    std::string motto = "none";
    std::vector<Member> rules;
    template <class V> void Visit(V& v) {
        // With this rule a value of the wrong form costs only this member, with one warning. A
        // null is not such a value: it still empties the text, so the title becomes "" and not
        // "untitled".
        v("title", title, json::OrDefault);
        // Zero is accepted and -21 is not; the refused number leaves the seats at 5.
        v("seats", seats, json::NotNegativeOrDefault);
        v("target", target, json::NotNegativeOrDefault);
        v("rank", rank, json::NotNegativeOrDefault);
        // A bad item is dropped and its neighbours stay, so three members with a bad second one
        // leave two. A value that is no list at all leaves the list empty.
        v("members", members, json::EachItemOrLeftOut);
        // The same kind of list under the whole-value rule: one bad guest discards the good ones
        // as well.
        v("guests", guests, json::OrDefault);
        v("lead", lead, json::OrDefault);
        v("visitors", visitors, json::EachItemOrLeftOut);
        // The strict form: a number below 0 throws and fails the record instead of falling back to
        // 1.
        v("goal", goal, json::NotNegative);
        // Here a null is itself refused, so the motto stays "none", unlike the title, which a null
        // empties.
        v("motto", motto, json::NotNullOrDefault);
        // A null fails the record, while an empty list passes. The two would end in the same empty
        // vector, so only the error tells them apart.
        v("rules", rules, json::NotNull);
    }
};

// A value stored as a JSON text inside a text, read with its own ReadText while the outer read
// is still walking its document.
struct Embedded {
    std::vector<int> values;
};

// The order of the members carries the check: "after" is read once the nested text has been read,
// so it comes out wrong if the inner read disturbs the document the outer one is walking.
struct Envelope {
    std::string before;
    Embedded embedded;
    std::vector<std::string> after;
    template <class V> void Visit(V& v) {
        v("before", before);
        v("embedded", embedded);
        v("after", after);
    }
};

// A record whose count has no initialiser: only value-initialisation makes it zero.
struct Tally {
    std::int64_t count;
    std::string name;
    // Visits the name before the count, the reverse of the order in which they are declared; the
    // visiting order is the one that counts for writing.
    template <class V> void Visit(V& v) {
        v("name", name);
        v("count", count);
    }
};

} // namespace fixture

template <> struct mirelon::platform::json::Adapter<fixture::Embedded> {
    static void Read(const nlohmann::json& j, fixture::Embedded& out) {
        // The string holds a whole JSON object with a "value" list, so this starts a second
        // complete read in the middle of the first, on the same thread.
        out.values = ReadText<fixture::Box<std::vector<int>>>(j.get<std::string>()).value;
    }
    static void Write(nlohmann::json& j, const fixture::Embedded& value) {
        // Writes the inner object as text and stores that text as one JSON string, so the outer
        // writer escapes its quotes.
        j = WriteText(fixture::Box<std::vector<int>>{value.values});
    }
};

template <> struct mirelon::platform::json::Adapter<fixture::Tag> {
    static void Read(const nlohmann::json& j, fixture::Tag& out) {
        // Two forms are accepted, a bare text and an object carrying "$id", but only the bare text
        // is ever written.
        if (j.is_string()) {
            out.text = j.get<std::string>();
        } else if (j.is_object() && j.contains("$id")) {
            out.text = j["$id"].get<std::string>(); // a non-text "$id" is a library type error
        } else {
            // Thrown without a path, since the adapter does not know which member it serves; the
            // caller sees "value: expected tag".
            throw JsonError("expected tag");
        }
    }
    static void Write(nlohmann::json& j, const fixture::Tag& value) { j = value.text; }
};

template <> struct mirelon::platform::json::Polymorphic<fixture::Shape> {
    static const TypeRegistry<fixture::Shape>& Registry() {
        // A local static is built once, on the first call, and its initialisation is thread-safe
        // in C++. The lambda allows several Add calls on a local registry before the result
        // becomes const.
        static const TypeRegistry<fixture::Shape> registry = [] {
            TypeRegistry<fixture::Shape> r("Shape");
            // These names are what the "type" member of an object has to equal, byte for byte.
            // "Shape" and the requested name are quoted in the warning about an unknown class.
            r.Add<fixture::Circle>("Circle").Add<fixture::Square>("Square");
            return r;
        }();
        return registry;
    }
};

namespace {

using fixture::Account;
using fixture::Box;
using fixture::Category;
using fixture::Currency;
using fixture::Price;
using fixture::Tone;

// Catches JsonError only. An exception of another type passes through and fails the test, so
// comparing the result also checks that a failure was turned into the right type.
std::string ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const json::JsonError& e) {
        return e.what();
    }
    // Returned when nothing was thrown, so callers compare with this text to ask whether a read
    // failed at all.
    return "no error";
}

// Every reading rule holds for every reader: the object model's, the one that reads straight
// from simdjson's document, and the one that reads the text in place (its text checked by blocks
// where the CPU can, or byte by byte).
enum class ReaderKind { ObjectModel, Fast, Text, TextBytes };

class JsonReaders : public ::testing::TestWithParam<ReaderKind> {
protected:
    // Reads into an object that may already hold values, which is what the tests on appending and
    // filling in place rely on. Only one branch runs, so the options are moved from once.
    template <class T> void ReadInto(std::string_view text, T& out, json::ReadOptions options = {}) {
        if (GetParam() == ReaderKind::Fast) {
            json::ReadText(text, out, std::move(options));
        } else if (GetParam() == ReaderKind::Text || GetParam() == ReaderKind::TextBytes) {
            // The document is a named local, so it stays alive until ReadFrom has walked its root.
            // The path chosen here only decides how the text is checked; the expected results are
            // the same for both.
            const json::TextDocument document(text, GetParam() == ReaderKind::Text
                                                        ? json::detail::TextCheckPath::Fastest
                                                        : json::detail::TextCheckPath::Bytes);
            json::ReadFrom(document.Root(), out, std::move(options));
        } else {
            // Parses the whole text into an object model first and then reads the record from that
            // model.
            json::Read(json::Parse(text), out, std::move(options));
        }
    }
    template <class T> T ReadAs(std::string_view text) {
        // Value-initialised, so a plain number or a struct without initialisers starts at zero
        // while members with their own defaults keep those.
        T out{};
        ReadInto(text, out);
        return out;
    }
};

INSTANTIATE_TEST_SUITE_P(BothReaders, JsonReaders,
                         ::testing::Values(ReaderKind::ObjectModel, ReaderKind::Fast, ReaderKind::Text,
                                           ReaderKind::TextBytes),
                         [](const ::testing::TestParamInfo<ReaderKind>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // suffixes, and they must differ from one another, so a new
                             // ReaderKind needs a name of its own here as well as an entry in the
                             // list of values.
                             return info.param == ReaderKind::Fast        ? "Fast"
                                    : info.param == ReaderKind::Text      ? "Text"
                                    : info.param == ReaderKind::TextBytes ? "TextBytes"
                                                                          : "ObjectModel";
                         });

TEST_P(JsonReaders, RecordMatchesKeysExactlyThenIgnoringCaseSkipsUnknownAndKeepsDefaults) {
    // "LEVEL":3 comes before "level":12, so taking the first match would give 3. "Main", "PRICE"
    // and "currency" have no exact counterpart and are matched without regard to case, and the
    // nested "unknown" object must be stepped over to reach the flag behind it.
    const auto account = ReadAs<Account>(
        R"({"LEVEL":3,"level":12,"Main":{"PRICE":5,"currency":"premium"},"unknown":{"deep":[1]},"FLAG":true})");
    EXPECT_EQ(account.level, 12); // the exact key wins over a case variant
    EXPECT_TRUE(account.flag);
    EXPECT_EQ(account.main.Amount(), 5u);
    EXPECT_EQ(account.main.GetCurrency(), Currency::Premium);
    EXPECT_FALSE(account.main.Tag().has_value());
    EXPECT_EQ(account.name, "unnamed");
    // The hook runs once for the whole record, not once per member or per matching key.
    EXPECT_EQ(account.afterReadCalls, 1);
}

// Members in any order, and a repeated key whose last value wins even when a search from the
// previous member would meet the first one.
TEST_P(JsonReaders, RecordFindsMembersInAnyOrderAndTheLastOfARepeatedKey) {
    struct Case {
        std::string_view text;
        std::string name;
        std::int32_t level;
        bool flag;
    };
    for (const Case& c : {
             // The first text gives the fields in reverse order. In the second a search going on
             // from the flag would meet "level":1 first and one from the start "level":12; the
             // last one, 1, must win either way. The third repeats two keys with others in
             // between.
             Case{R"({"flag":true,"level":4,"name":"b"})", "b", 4, true},
             Case{R"({"name":"a","level":12,"flag":true,"level":1})", "a", 1, true},
             Case{R"({"level":2,"flag":false,"name":"c","level":3,"name":"d"})", "d", 3, false},
         }) {
        const auto account = ReadAs<Account>(c.text);
        EXPECT_EQ(account.name, c.name) << c.text;
        EXPECT_EQ(account.level, c.level) << c.text;
        EXPECT_EQ(account.flag, c.flag) << c.text;
    }
}

// A wide object: the fields come last, in reverse order and one in another letter case, behind
// hundreds of members the record does not know.
TEST_P(JsonReaders, RecordFindsItsFieldsAmongHundredsOfUnknownMembers) {
    // Together with the four keys added at the end, these counts make objects of 7, 258 and 304
    // members.
    for (const int unknown : {3, 254, 300}) {
        std::string text = "{";
        for (int i = 0; i < unknown; ++i) {
            text += "\"extra_" + std::to_string(i) + "\":" + std::to_string(i) + ",";
        }
        // "NAME" stands before "name", so a reader that settles for the first match ignoring case
        // would return "wide" instead of "exact".
        text += R"("FLAG":true,"level":5,"NAME":"wide","name":"exact"})";
        const auto account = ReadAs<Account>(text);
        EXPECT_EQ(account.name, "exact") << unknown;
        EXPECT_EQ(account.level, 5) << unknown;
        EXPECT_TRUE(account.flag) << unknown;
    }
}

// The same rules on either side of the width where a reader stops keeping an object's members on
// the stack: keys in another order than the fields, repeated keys, case variants (one alone, two,
// one before the exact key), keys that look alike ("nake" and "name" share length, first and last
// letter) and a field asked for after the others were found.
TEST_P(JsonReaders, RecordKeepsTheKeyRulesInShortAndLongObjects) {
    struct Case {
        std::string_view members;
        std::string name;
        std::int32_t level;
        bool flag;
    };
    // The cases below add three or four members, so 12, 13 and 14 fillers give objects of 15 to 18
    // members, one size after the other, with a short and a long object at either end.
    for (const int fillers : {0, 12, 13, 14, 40}) {
        std::string before;
        for (int i = 0; i < fillers; ++i) {
            before += "\"filler_" + std::to_string(i) + "\":" + std::to_string(i) + ",";
        }
        for (const Case& c : {
                 // Two rules meet here. Among exact keys the last wins: "Level":1, "level":2,
                 // "level":3 gives 3. Without an exact key the first case variant wins: "LEVEL":5,
                 // "Level":6 gives 5. An exact key beats a variant wherever it stands, so
                 // "FLAG":true before "flag":false gives false. Members that a case does not
                 // mention stay at "unnamed", 7 and false.
                 Case{R"("flag":true,"level":4,"name":"b")", "b", 4, true},
                 Case{R"("Level":1,"level":2,"level":3)", "unnamed", 3, false},
                 Case{R"("LEVEL":5,"Level":6,"NAME":"n")", "n", 5, false},
                 Case{R"("nake":"x","name":"y","neme":"z")", "y", 7, false},
                 Case{R"("NAKE":"x","NAME":"y","nate":"z")", "y", 7, false},
                 Case{R"("FLAG":true,"flag":false,"level":8)", "unnamed", 8, false},
                 Case{R"("name":"p","level":9,"flag":true,"name":"q")", "q", 9, true},
             }) {
            // The fillers go in front, so the members under test sit at the end of the object;
            // each filler ends in a comma, which lets the two parts be joined as they are.
            const std::string text = "{" + before + std::string(c.members) + "}";
            const auto account = ReadAs<Account>(text);
            EXPECT_EQ(account.name, c.name) << text;
            EXPECT_EQ(account.level, c.level) << text;
            EXPECT_EQ(account.flag, c.flag) << text;
        }
    }
}

// Keys of other signatures on the slot of a field's key (found here, whatever the slot function):
// the field still takes its own member, its case variant or the last of its repeats, and stays at
// its default when only its neighbour is there.
TEST_P(JsonReaders, RecordTellsApartKeysThatShareASignatureSlot) {
    // Tries k0, k1, k2 and so on until a candidate fits, and returns it with its quotes so it can
    // be pasted into an object text as a key.
    const auto neighbourOf = [](std::string_view key) {
        const std::uint32_t signature = json::KeySignature(key);
        for (int i = 0;; ++i) {
            const std::string candidate = "k" + std::to_string(i);
            const std::uint32_t other = json::KeySignature(candidate);
            // Both halves are needed: with equal signatures the keys would clash before the slot
            // mattered, and with different slots they would not meet at all.
            if (other != signature && json::SignatureSlot(other) == json::SignatureSlot(signature)) {
                return "\"" + candidate + "\"";
            }
        }
    };
    const std::string name = neighbourOf("name");
    const std::string level = neighbourOf("level");
    const std::string flag = neighbourOf("flag");
    struct Case {
        std::string members;
        std::string name;
        std::int32_t level;
        bool flag;
    };
    // The neighbours come before the real keys, after them, and alone, where the record must stay
    // at "unnamed", 7 and false. Then they stand beside case variants only, and between two
    // repeats, where "level":3, neighbour 99, "level":4 must give 4. A 99 or a "no" in the result
    // means that a neighbour's value was taken.
    const Case cases[] = {
        {name + R"(:"no","name":"yes",)" + level + R"(:99,"level":1,)" + flag + R"(:false,"flag":true)",
         "yes", 1, true},
        {R"("name":"yes","level":1,"flag":true,)" + name + R"(:"no",)" + level + ":99," + flag + ":false",
         "yes", 1, true},
        {name + R"(:"no",)" + level + ":99," + flag + ":true", "unnamed", 7, false},
        {name + R"(:"no","NAME":"case",)" + level + R"(:99,"Level":2)", "case", 2, false},
        {R"("level":3,)" + level + R"(:99,"level":4,"name":"a",)" + name + R"(:"no","name":"b")", "b", 4,
         false},
    };
    // Repeats the cases in a short and in a long object, since a reader may keep the members of
    // the two in different ways.
    for (const int fillers : {0, 20}) {
        std::string before;
        for (int i = 0; i < fillers; ++i) {
            before += "\"filler_" + std::to_string(i) + "\":" + std::to_string(i) + ",";
        }
        for (const Case& c : cases) {
            const std::string text = "{" + before + c.members + "}";
            const auto account = ReadAs<Account>(text);
            EXPECT_EQ(account.name, c.name) << text;
            EXPECT_EQ(account.level, c.level) << text;
            EXPECT_EQ(account.flag, c.flag) << text;
        }
    }
}

// Scalar lists take every form a single value takes, and an item that fails names its index.
TEST_P(JsonReaders, ScalarListItemsFollowTheValueRules) {
    // The text "2" and the number 3.0 are both whole numbers and are accepted as such, the same as
    // for a single int member.
    EXPECT_EQ(ReadAs<Box<std::vector<int>>>(R"({"value":[1,"2",3.0,-4]})").value,
              (std::vector<int>{1, 2, 3, -4}));
    // Going the other way, a number and a boolean become their JSON spelling when the list holds
    // texts.
    EXPECT_EQ(ReadAs<Box<std::vector<std::string>>>(R"({"value":["a",7,true]})").value,
              (std::vector<std::string>{"a", "7", "true"}));
    EXPECT_EQ(ReadAs<Box<std::vector<float>>>(R"({"value":[0.5,2,"1.5"]})").value,
              (std::vector<float>{0.5f, 2.0f, 1.5f}));
    // The index counts from zero, so the third item is value[2], and the good items before it do
    // not soften the error.
    EXPECT_EQ(ErrorOf([&] { ReadAs<Box<std::vector<int>>>(R"({"value":[1,2,"x",4]})"); }),
              "value[2]: expected integer, got string");
    // 255 is the largest value of a uint8, so 256 is refused and not wrapped round to 0.
    EXPECT_EQ(ErrorOf([&] { ReadAs<Box<std::vector<std::uint8_t>>>(R"({"value":[1,256]})"); }),
              "value[1]: integer out of range");
}

// A new list item is a value-initialised record, even where the list's room held another before.
TEST_P(JsonReaders, RecordListItemsStartValueInitialised) {
    Box<std::vector<fixture::Tally>> box;
    // Room for four means that the two items read later are placed without a new allocation, in
    // the memory the stale ones used.
    box.value.reserve(4);
    box.value.push_back(fixture::Tally{7, "stale"});
    box.value.push_back(fixture::Tally{8, "stale"});
    // clear() destroys the items but keeps the capacity, so the old bytes may still lie there. If
    // a new item were only default-initialised, its count could show the 7 that was stored before.
    box.value.clear();
    ReadInto(R"({"value":[{"name":"a"},{"count":3}]})", box);
    ASSERT_EQ(box.value.size(), 2u);
    // The first object has no "count", so the zero can only come from how the item was created.
    EXPECT_EQ(box.value[0].count, 0);
    EXPECT_EQ(box.value[0].name, "a");
    EXPECT_EQ(box.value[1].count, 3);
    EXPECT_EQ(box.value[1].name, "");
}

TEST_P(JsonReaders, RecordWritesDeclarationOrderCompactWithNullsAndRawMembers) {
    // The price and the map are given in another order than they are written, and the currency as
    // the number 3, so the comparison below shows what the writer normalises and what it keeps.
    auto account = ReadAs<Account>(
        R"({"name":"Ann \"A\"\n","main":{"price":3,"Currency":3,"tag":"x"},"prices":[{"price":1}],
            "statistics":{"b":0.1,"a":2},"extra":{"z":[1,"two",null]}})");
    // The map comes out in key order because std::map is sorted, 2 becomes 2.0 because the value
    // is a float, and the currency 3 becomes its lower-case name. The absent tag is a null and the
    // absent gifts an empty list. The hook's counter does not appear, as Visit does not mention
    // it.
    EXPECT_EQ(
        json::WriteText(account),
        R"({"name":"Ann \"A\"\n","level":7,"flag":false,"main":{"price":3,"Currency":"friend_point","tag":"x"},)"
        R"("prices":[{"price":1,"Currency":"default","tag":null}],"statistics":{"a":2.0,"b":0.1},)"
        R"("pending_gifts":[],"extra":{"z":[1,"two",null]}})");
    // What is written reads back to the same text.
    EXPECT_EQ(json::WriteText(ReadAs<Account>(json::WriteText(account))), json::WriteText(account));
}

TEST(JsonRecord, WritesTextsAsValidJson) {
    // The control character is escaped, the byte FF, which cannot occur in UTF-8, is replaced by
    // U+FFFD (EF BF BD), and the valid pair C3 A9 passes through unescaped.
    EXPECT_EQ(json::WriteText(std::string("a\x01\xff\xc3\xa9")), "\"a\\u0001\xEF\xBF\xBD\xC3\xA9\"");
    // JSON has no spelling for NaN, so it is written as a null.
    EXPECT_EQ(json::WriteText(std::nan("")), "null");
}

TEST_P(JsonReaders, RecordAfterReadHookSortsGiftsStably) {
    const auto account = ReadAs<Account>(
        R"({"pending_gifts":[{"level":5,"id":"a"},{"level":2,"id":"b"},{"level":5,"id":"c"}]})");
    // Joins the ids to show the whole order at once: the levels 5, 2, 5 of a, b, c must give
    // "bac", with a still ahead of c.
    std::string order;
    for (const auto& g : account.gifts) {
        order += g.id;
    }
    EXPECT_EQ(order, "bac");
}

TEST_P(JsonReaders, EnumReadsNamesInAnyCaseAndNumbers) {
    // Names match in any letter case, and a number may also come as text: "2" is Amber. The 7 has
    // no member and is kept as a bare value, not refused.
    const std::vector<std::pair<std::string, Currency>> cases = {
        {R"("PREMIUM")", Currency::Premium}, {R"("premium")", Currency::Premium},
        {R"("Premium")", Currency::Premium}, {"1", Currency::Premium},
        {R"("2")", Currency::Amber},         {R"("friend_point")", Currency::Friend_point},
        {"7", static_cast<Currency>(7)},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(ReadAs<Box<Currency>>(R"({"value":)" + text + "}").value, expected) << text;
    }
    // Category has Flags, so this is 1 | 4 = 5; the same list form is among the bad texts for
    // Currency just below.
    EXPECT_EQ(ReadAs<Box<Category>>(R"({"value":"food, DECOR"})").value, static_cast<Category>(5));
    for (const std::string bad : {R"("gold")", "1.5", "true", "null", R"("food, decor")",
                                  R"("friend\u007fpoint")", R"("friend_poont")", R"("premiXm")"}) {
        EXPECT_THROW(ReadAs<Box<Currency>>(R"({"value":)" + bad + "}"), json::JsonError) << bad;
    }
    // A text 65536 bytes longer than a name, with its first and last letters, is no such name (and
    // is never compared past the name's end).
    const std::string longAmber = "A" + std::string(65536 + 3, 'm') + "r";
    // The length is 1 + 65539 + 1 = 65541, which leaves 5 when cut to 16 bits, the length of
    // "Amber". A length compared in so few bits would therefore seem to match.
    EXPECT_THROW(ReadAs<Box<Currency>>(R"({"value":")" + longAmber + R"("})"), json::JsonError);
    // A null is an error for a plain enumeration, as in the list above, but means "no value" for
    // an optional one.
    EXPECT_FALSE(ReadAs<Box<std::optional<Currency>>>(R"({"value":null})").value.has_value());
}

TEST_P(JsonReaders, FlagSetReadsACommaListOfNamesOrANumber) {
    // Blanks and tabs around the names are ignored and repeated names change nothing, since the
    // bits are combined by or: "toys, toys" is 2 | 2 = 2. "None" adds 0, so "None, decor" is 4. A
    // text made of one number is accepted too, even with a blank in front.
    const std::vector<std::pair<std::string, std::uint32_t>> cases = {
        {R"("Food")", 1},
        {R"("food,toys")", 3},
        {R"(" food ,\tDECOR ")", 5},
        {R"("toys, toys")", 2},
        {R"("None, decor")", 4},
        {R"("3")", 3},
        {R"(" 4")", 4},
        {"6", 6},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(static_cast<std::uint32_t>(ReadAs<Box<Category>>(R"({"value":)" + text + "}").value),
                  expected)
            << text;
    }
    // An empty item is an error wherever it stands: at the start, in the middle, at the end, or as
    // the whole text. A number is fine on its own but not inside a list, so "food, 2" fails.
    for (const std::string bad : {R"("")", R"("food,,toys")", R"("food,")", R"(",food")", R"("food, 2")",
                                  R"("food, gold")", R"("-1")", R"("foods")"}) {
        // "-1" is understood as a number and then fails the range of the unsigned type, hence its
        // own message; the others fail as names.
        EXPECT_EQ(ErrorOf([&] { ReadAs<Box<Category>>(R"({"value":)" + bad + "}"); }),
                  bad == R"("-1")" ? "value: enumeration value out of range"
                                   : "value: unknown enumeration member")
            << bad;
    }
}

// Lists read one after another, each of the previous one's length but other bytes, and a list too
// long to be kept: each reads as its own text says, never as the list before it.
TEST_P(JsonReaders, FlagListsReadInTurnEachGiveTheirOwnValue) {
    const std::string longList = "food, toys, decor, food, toys, decor, food, toys, decor, food, toys, food";
    // The short lists are all 10 bytes long, so a reader that remembered the last list by its
    // length alone would give a stale value: "food, tays" would read as 3. The empty optional
    // marks a list that must fail, and a good list after a failed one must still read. The long
    // list comes twice in a row and gives 1 | 2 | 4 = 7 both times.
    const std::vector<std::pair<std::string, std::optional<std::uint32_t>>> turns = {
        {"food, toys", 3}, {"food, tays", std::nullopt},
        {"toys, food", 3}, {"decor,food", 5},
        {"decor,toys", 6}, {"Decor,Food", 5},
        {longList, 7},     {longList, 7},
        {"food, toys", 3}, {"food,,toys", std::nullopt},
        {"food, toys", 3},
    };
    for (const auto& [list, expected] : turns) {
        const std::string text = R"({"value":")" + list + R"("})";
        if (expected) {
            EXPECT_EQ(static_cast<std::uint32_t>(ReadAs<Box<Category>>(text).value), *expected) << list;
        } else {
            EXPECT_EQ(ErrorOf([&] { ReadAs<Box<Category>>(text); }), "value: unknown enumeration member")
                << list;
        }
    }
}

TEST_P(JsonReaders, EnumPrefersTheExactNameThenTheFirstCaseVariant) {
    // Only the exact spelling "LOUD" gives Shout. "lOUD" is nearer to it by eye, yet it is no
    // exact match, so the first declared variant, Loud, is taken.
    const std::vector<std::pair<std::string, Tone>> cases = {
        {"LOUD", Tone::Shout}, {"Loud", Tone::Loud}, {"loud", Tone::Loud}, {"lOUD", Tone::Loud}};
    for (const auto& [name, expected] : cases) {
        EXPECT_EQ(ReadAs<Box<Tone>>(R"({"value":")" + name + R"("})").value, expected) << name;
    }
}

TEST_P(JsonReaders, MapTakesKeysInAnyOrderAndTheLastValueOfARepeatedKey) {
    Account account;
    // Starts with entries of its own to show that reading merges: "a" is overwritten with 2, "z"
    // is not in the text and stays, and of the two values for "b" the later one, 3, is kept.
    account.statistics = {{"a", 9.0f}, {"z", 1.0f}};
    ReadInto(R"({"statistics":{"b":1,"a":2,"b":3,"c":4}})", account);
    EXPECT_EQ(account.statistics,
              (std::map<std::string, float>{{"a", 2.0f}, {"b", 3.0f}, {"c", 4.0f}, {"z", 1.0f}}));
}

TEST(JsonEnum, WritesLowerCaseNamesAndNumbersForValuesWithoutAMember) {
    EXPECT_EQ(json::WriteText(Currency::Friend_point), R"("friend_point")");
    EXPECT_EQ(json::WriteText(Currency::Premium), R"("premium")");
    // A value without a member has no name to write, so the number stands in and reads back to the
    // same value.
    EXPECT_EQ(json::WriteText(static_cast<Currency>(7)), "7");
    EXPECT_EQ(json::WriteText(Category::Toys), R"("toys")");
    EXPECT_EQ(json::WriteText(static_cast<Category>(3)), "3"); // a flag combination
    EXPECT_EQ(json::WriteText(std::optional<Currency>{}), "null");
}

TEST_P(JsonReaders, NumberChecksRangesAndAcceptsIntegralForms) {
    EXPECT_EQ(ReadAs<Box<std::int8_t>>(R"({"value":-128})").value, -128);
    EXPECT_EQ(ReadAs<Box<std::int32_t>>(R"({"value":5.0})").value, 5);
    EXPECT_EQ(ReadAs<Box<std::int64_t>>(R"({"value":"-42"})").value, -42);
    // The largest unsigned 64-bit value, above the signed range, so it is lost if the number
    // passes through an int64 or a double on its way.
    EXPECT_EQ(ReadAs<Box<std::uint64_t>>(R"({"value":18446744073709551615})").value, UINT64_MAX);
    EXPECT_EQ(ReadAs<Box<float>>(R"({"value":3})").value, 3.0f);
    EXPECT_EQ(ReadAs<Box<double>>(R"({"value":"2.5"})").value, 2.5);
    EXPECT_EQ(ReadAs<Box<std::string>>(R"({"value":12})").value, "12");
    EXPECT_TRUE(ReadAs<Box<bool>>(R"({"value":1})").value);
    // An empty text counts as no value for an optional number and is not a failed conversion.
    EXPECT_FALSE(ReadAs<Box<std::optional<int>>>(R"({"value":""})").value.has_value());

    // The reads are wrapped in lambdas so that they run later, one by one, inside ErrorOf. The
    // values sit just past a limit or have the wrong form: 128 is one above the int8 range,
    // 9223372036854775808 is one above the int64 range, and 1e39 is beyond the largest float,
    // about 3.4e38.
    const std::vector<std::pair<std::string, std::function<void()>>> bad = {
        {"int8 128", [&] { ReadAs<Box<std::int8_t>>(R"({"value":128})"); }},
        {"uint32 -1", [&] { ReadAs<Box<std::uint32_t>>(R"({"value":-1})"); }},
        {"int64 2^63", [&] { ReadAs<Box<std::int64_t>>(R"({"value":9223372036854775808})"); }},
        {"int 5.5", [&] { ReadAs<Box<int>>(R"({"value":5.5})"); }},
        {"int text", [&] { ReadAs<Box<int>>(R"({"value":"5x"})"); }},
        {"int null", [&] { ReadAs<Box<int>>(R"({"value":null})"); }},
        {"float 1e39", [&] { ReadAs<Box<float>>(R"({"value":1e39})"); }},
        {"string object", [&] { ReadAs<Box<std::string>>(R"({"value":{}})"); }},
        {"bool text", [&] { ReadAs<Box<bool>>(R"({"value":"yes"})"); }},
    };
    for (const auto& [name, read] : bad) {
        EXPECT_NE(ErrorOf(read), "no error") << name;
    }
    // A float is written with the digits a float needs. Widened to a double first, 0.1f would come
    // out as 0.10000000149011612.
    EXPECT_EQ(json::WriteText(Box<float>{0.1f}), R"({"value":0.1})");
    // The ".0" is kept so that the written number is still seen as a floating one.
    EXPECT_EQ(json::WriteText(Box<double>{2.0}), R"({"value":2.0})");
}

TEST_P(JsonReaders, ErrorNamesThePathOfTheOffendingMember) {
    EXPECT_EQ(ErrorOf([&] {
                  // Two empty objects stand in front of the bad one to make the index 2, and the
                  // path gathers one part for each level: box, record, list item, field.
                  ReadAs<Box<fixture::User>>(R"({"value":{"wallet":{"prices":[{},{},{"price":"x"}]}}})");
              }),
              "value.wallet.prices[2].price: expected integer, got string");
    // A map entry appears in the path by its key, in the same form as a record's member.
    EXPECT_EQ(ErrorOf([&] { ReadAs<Account>(R"({"statistics":{"visits":true}})"); }),
              "statistics.visits: expected number, got boolean");
    // A fault at the root has no path, so the message starts without a prefix.
    EXPECT_EQ(ErrorOf([&] { ReadAs<Account>("[1]"); }), "expected object, got array");
    EXPECT_EQ(ErrorOf([&] { ReadAs<Box<fixture::Tag>>(R"({"value":5})"); }), "value: expected tag");
    // The error comes from the library's own conversion inside the adapter, not from a JsonError
    // thrown there. It must arrive as a JsonError with the path in front; only the prefix is
    // compared, since the rest is the library's wording.
    EXPECT_NE(ErrorOf([&] { ReadAs<Box<fixture::Tag>>(R"({"value":{"$id":5}})"); }).find("value: "),
              std::string::npos);
    EXPECT_NE(ErrorOf([&] { ReadAs<Account>(R"({"name": tru})"); }).find("not JSON"), std::string::npos);
    // Thousands of unclosed arrays have to end in an ordinary error, however deep they nest.
    EXPECT_NE(ErrorOf([&] { ReadAs<Account>(std::string(2000, '[')); }).find("not JSON"), std::string::npos);
}

// Texts from outside carry the player's identifiers: an error names where and why, never the bytes.
TEST_P(JsonReaders, ErrorNeverQuotesTheText) {
    const std::string secret = "acct-5f2e9b";
    // The marked text stands at or close to the fault, in texts that break the syntax as well as
    // in valid ones that only fail a conversion. Both kinds of message are therefore checked for
    // leaking what was read.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"cut inside a string", R"({"name":"acct-5f2e9b)"},
        {"cut after a value", R"({"name":"acct-5f2e9b")"},
        {"bad literal", R"({"name":acct-5f2e9b})"},
        {"bad escape", R"({"name":"acct-5f2e9b\q"})"},
        {"control character", "{\"name\":\"acct-5f2e9b\x01\"}"},
        {"invalid UTF-8", "{\"name\":\"acct-5f2e9b\xff\"}"},
        {"number beyond double", R"({"level":1e400,"name":"acct-5f2e9b"})"},
        {"text into integer", R"({"level":"acct-5f2e9b"})"},
        {"text into boolean", R"({"flag":"acct-5f2e9b"})"},
        {"text into enumeration", R"({"main":{"Currency":"acct-5f2e9b"}})"},
        {"text into number", R"({"statistics":{"visits":"acct-5f2e9b"}})"},
    };
    for (const auto& [name, text] : cases) {
        // An error has to be raised first, otherwise "no error" would trivially contain no secret;
        // hence the two checks that follow.
        const std::string error = ErrorOf([&] { ReadAs<Account>(text); });
        EXPECT_NE(error, "no error") << name;
        EXPECT_EQ(error.find(secret), std::string::npos) << name << ": " << error;
    }
    EXPECT_NE(ErrorOf([&] { ReadAs<Account>(R"({"name":"ab)"); }).find("column"), std::string::npos)
        << "a syntax error gives its position";
}

// Forms where the two parsers could differ underneath: numbers at the edges, duplicate keys,
// escapes, raw members and the depth cap.
TEST_P(JsonReaders, EdgeFormsReadTheSame) {
    // Minus zero read as an integer is plain 0 and not a reason to treat the number as floating.
    EXPECT_EQ(ReadAs<Box<int>>(R"({"value":-0})").value, 0);
    // The magnitude 9223372036854775808 does not fit an int64 when positive, so the sign has to be
    // taken into account before the range check.
    EXPECT_EQ(ReadAs<Box<std::int64_t>>(R"({"value":-9223372036854775808})").value, INT64_MIN);
    EXPECT_EQ(ReadAs<Box<std::uint64_t>>(R"({"value":9223372036854775808})").value, 9223372036854775808u);
    // This equality also holds for a positive zero; the sign itself is checked by the test on
    // decimals below.
    EXPECT_EQ(ReadAs<Box<double>>(R"({"value":-0.0})").value, 0.0);
    EXPECT_EQ(ReadAs<Box<double>>(R"({"value":1.7976931348623157e308})").value, 1.7976931348623157e308);
    // The smallest positive double. Rounding it to zero would be a loss of value without an error.
    EXPECT_EQ(ReadAs<Box<double>>(R"({"value":5e-324})").value, 5e-324);
    // A floating number read into a text takes its written form, "1e+20", not the spelling in the
    // source.
    EXPECT_EQ(ReadAs<Box<std::string>>(R"({"value":1e20})").value, "1e+20");
    EXPECT_EQ(ReadAs<Box<std::string>>(R"({"value":-7})").value, "-7");
    EXPECT_EQ(ReadAs<Box<std::string>>(R"({"value":"a\u0000b\u00e9\ud83e\udd96\"\n"})").value,
              std::string("a") + '\0' +
                  "b\xC3\xA9"
                  "\xF0\x9F\xA6\x96"
                  "\"\n");
    EXPECT_EQ(ReadAs<Box<int>>(R"({"value":1,"value":2})").value, 2) << "the last of two equal keys";
    EXPECT_TRUE(ReadAs<Box<bool>>(R"({"value":18446744073709551615})").value);
    // Beyond 64 bits an integer is a float, members keeping their order around it.
    EXPECT_EQ(ReadAs<Box<double>>(R"({"value":18446744073709551616})").value, 18446744073709551616.0);
    // The other two members are numbers that a reader may have to treat specially, -1e2 and an
    // integer beyond 64 bits. The last "value" is still the one that counts, and the variant
    // "Value" behind it is ignored.
    EXPECT_EQ(ReadAs<Box<std::string>>(R"({"value":-1e2,"value":"x","Value":99999999999999999999})").value,
              "x");

    const auto raw = ReadAs<Box<nlohmann::json>>(R"({"value":{"b":[1,-2,2.5,"x",null,true],"a":{}}})").value;
    // Object members compare without regard to their order here, since the object model sorts its
    // keys.
    EXPECT_EQ(raw, R"({"a":{},"b":[1,-2,2.5,"x",null,true]})"_json);
    EXPECT_TRUE(raw["b"][0].is_number_unsigned()) << "non-negative integers as the object model keeps them";

    // The root object is the first level.
    const auto nested = [](int depth) {
        // Builds depth - 1 arrays inside the root object, so the text nests to exactly the depth
        // given.
        return R"({"value":)" + std::string(depth - 1, '[') + std::string(depth - 1, ']') + "}";
    };
    // The limit itself is still accepted and one level more is not, which pins the cap to an exact
    // value.
    EXPECT_NO_THROW(ReadAs<Box<nlohmann::json>>(nested(json::MaxDepth)));
    EXPECT_NE(ErrorOf([&] { ReadAs<Box<nlohmann::json>>(nested(json::MaxDepth + 1)); }).find("not JSON"),
              std::string::npos);

    // One leading UTF-8 byte order mark is skipped, as by the object model; a second one is text.
    EXPECT_EQ(ReadAs<Box<int>>("\xEF\xBB\xBF{\"value\":3}").value, 3);
    // Covers texts with nothing in them, cut texts, a trailing comma, a leading zero, a number
    // beyond the doubles, two roots in a row and text after the value. The mark bytes EF BB BF are
    // skipped only once and only at the very start, so a mark alone, a second one or one behind a
    // blank is refused.
    for (const std::string bad :
         {"", " ", "{", R"({"value":1,})", R"({"value":01})", R"({"value":1e400})", "{}{}",
          R"({"value":"\x"})", "[1] x", "\xEF\xBB\xBF", "\xEF\xBB\xBF\xEF\xBB\xBF{}", " \xEF\xBB\xBF{}"}) {
        EXPECT_NE(ErrorOf([&] { ReadAs<Box<double>>(bad); }).find("not JSON"), std::string::npos) << bad;
    }
}

// Integers of every length and each digit in each place, with what may follow them, as a lone
// value that ends the text, with blanks after it, and as list items.
TEST_P(JsonReaders, IntegersOfEveryLengthReadTheSameWhereverTheyEnd) {
    // Some entries are whole numbers in floating form: 87654321.0, -123456789e3 and 20e-1, which
    // is 2. They must read as integers too, and the two ends of the int64 range must come out
    // exact.
    const std::vector<std::pair<std::string, std::int64_t>> numbers = {
        {"0", 0},
        {"-0", 0},
        {"7", 7},
        {"-9", -9},
        {"10", 10},
        {"-100", -100},
        {"9081", 9081},
        {"76543", 76543},
        {"-210987", -210987},
        {"6543210", 6543210},
        {"-9876543", -9876543},
        {"1234567", 1234567},
        {"12345678", 12345678},
        {"-87654321", -87654321},
        {"999999999", 999999999},
        {"123456789012", 123456789012},
        {"-100000000000001", -100000000000001},
        {"999999999999999", 999999999999999},
        {"1234567890123456", 1234567890123456},
        {"87654321.0", 87654321},
        {"-123456789e3", -123456789000},
        {"9223372036854775807", INT64_MAX},
        {"-9223372036854775808", INT64_MIN},
        {"5.0", 5},
        {"-7E1", -70},
        {"1e2", 100},
        {"1234567.0", 1234567},
        {"20e-1", 2},
    };
    for (const auto& [number, value] : numbers) {
        // The digits are followed by the brace that ends the text, by a brace with blanks behind
        // it, by a blank, and by a line break with another member.
        for (const std::string after : {"}", "}        ", " }        ", "\n,\"x\":0}        "}) {
            const std::string text = R"({"value":)" + number + after;
            EXPECT_EQ(ReadAs<Box<std::int64_t>>(text).value, value) << text;
        }
        // Within the list the number ends once at a comma, once at a blank and once at the
        // bracket, and all three items must give the same value.
        const std::string list = R"({"value":[)" + number + "," + number + " ," + number + "]}";
        EXPECT_EQ(ReadAs<Box<std::vector<std::int64_t>>>(list).value, (std::vector<std::int64_t>(3, value)))
            << list;
    }
}

// Decimals, short and long, with and without an exponent, read as the correctly rounded value of
// their text.
TEST_P(JsonReaders, DecimalsReadAsTheCorrectlyRoundedValueOfTheirText) {
    // Among them are digit strings that a double cannot hold as an integer: 9007199254740.993 has
    // the digits 9007199254740993, which is 2^53 + 1. Scaling those digits with ordinary
    // arithmetic could round twice and miss the nearest value.
    for (const std::string number :
         {"0.3", "-0.1", "2.675", "0.25", "123456789.012345", "-98765.4321098765", "0.00000000000001",
          "9007199254740.993", "0.000000000000001", "1234567890123456.7", "0.30000000000000004441", "1.5e3",
          "-2.5E-3", "-0.0"}) {
        // strtod supplies the reference value. The comparison is exact on purpose, because a
        // result one step away would already be a wrong rounding.
        const double expected = std::strtod(number.c_str(), nullptr);
        const double got = ReadAs<Box<double>>(R"({"value":)" + number + ",\"x\":0}        ").value;
        EXPECT_EQ(got, expected) << number;
        // -0.0 equals 0.0, so the comparison above cannot see a lost sign.
        EXPECT_EQ(std::signbit(got), std::signbit(expected)) << number;
    }
}

// Members behind long values at several levels, in a text with spaces and escapes where a walk
// over the text could lose its place: each long value is jumped over, the items of a list are
// long records holding long and short values, and keys and texts carry escaped quotes.
TEST_P(JsonReaders, MembersBehindLongNestedValuesReadTheSame) {
    // Each record has a tag with an escaped quote and backslash, padded by 0 to 19 letters so that
    // the parts behind it shift from item to item, then an unknown nested value over 70 bytes
    // long, and its own number last. A wrong jump over the unknown value would lose the price.
    const auto price = [](int i) {
        return R"({ "tag" : "t\"\\)" + std::string(static_cast<std::size_t>(i % 20), 'x') +
               R"(", "unknown":[[1,2,3],{"deep":[")" + std::string(70, 'y') + R"("]}], "price": )" +
               std::to_string(i) + " }";
    };
    std::string prices;
    for (int i = 0; i < 40; ++i) {
        prices += (i > 0 ? " ,\n" : "") + price(i);
    }
    const std::string text = R"({ "unknown" : {"skip":[)" + prices + R"(]} , "prices" : [)" + prices +
                             R"(], "extra":{"list":[)" + prices +
                             R"(],"n":1}, "na\u006de" : "after \"long\" values",)" +
                             R"("statistics":{"a\"b":1.5, "c" : 2}, "level" : 3 })";
    const auto account = ReadAs<Account>(text);
    ASSERT_EQ(account.prices.size(), 40u);
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(account.prices[i].Amount(), static_cast<std::uint32_t>(i));
        // The tag reads back as t, a quote and a backslash, followed by the padding of its own
        // index; a shift by one item would show here.
        EXPECT_EQ(account.prices[i].Tag(), "t\"\\" + std::string(static_cast<std::size_t>(i % 20), 'x'));
    }
    EXPECT_EQ(account.name, "after \"long\" values");
    EXPECT_EQ(account.level, 3);
    EXPECT_EQ(account.statistics, (std::map<std::string, float>{{"a\"b", 1.5f}, {"c", 2.0f}}));
    ASSERT_EQ(account.extra["list"].size(), 40u);
    EXPECT_EQ(account.extra["list"][39]["price"], 39);
    EXPECT_EQ(account.extra["n"], 1);
}

// A long array or object gives its item count without a walk; blanks make an empty one long.
TEST(JsonTextDocument, CountsTheItemsOfLongValues) {
    const std::string blank(70, ' ');
    // The seventy blanks make these values long without adding items. In the last text the inner
    // object and its list of two are one member, so the count is 3 and not 5.
    const std::vector<std::pair<std::string, std::size_t>> cases = {
        {"[" + blank + "]", 0},
        {"{" + blank + "}", 0},
        {"[" + blank + "1" + blank + "]", 1},
        {"[1,2,3," + blank + "4]", 4},
        {R"({"a":1,)" + blank + R"("b":[],"c":{"d":[1,2]}})", 3},
    };
    // The count must not depend on how the text was checked, so both paths are asked.
    for (const auto path : {json::detail::TextCheckPath::Fastest, json::detail::TextCheckPath::Bytes}) {
        for (const auto& [text, count] : cases) {
            const json::TextDocument document(text, path);
            EXPECT_EQ(document.Root().Size(), count) << text;
        }
    }
}

// Stored texts share one parser per thread: a text read inside another read, a text that fails
// and a shorter text after a longer one each see only their own document.
TEST(JsonReadText, ReusedParserKeepsNoStateFromOtherTexts) {
    // Makes a list of 5001 numbers, 0 to 4999 and then -1; the last entry also takes care of the
    // trailing comma.
    std::string inner = R"({"value":[)";
    for (int i = 0; i < 5000; ++i) {
        inner += std::to_string(i) + ",";
    }
    inner += "-1]}";
    // dump() turns the inner text into a quoted JSON string with its quotes escaped, so it can
    // stand as a member value of the outer text. The outer text is thus longer than the inner one
    // that is read in the middle of it.
    const std::string outer =
        R"({"before":"a","embedded":)" + nlohmann::json(inner).dump() + R"(,"after":["x","y"]})";
    const auto envelope = json::ReadText<fixture::Envelope>(outer);
    EXPECT_EQ(envelope.before, "a");
    ASSERT_EQ(envelope.embedded.values.size(), 5001u);
    EXPECT_EQ(envelope.embedded.values[4999], 4999);
    EXPECT_EQ(envelope.after, (std::vector<std::string>{"x", "y"})) << "read after the nested text";

    // Fails in the middle of an array, and the very next read must not see anything of it.
    EXPECT_THROW(json::ReadText<fixture::Box<int>>(R"({"value":[1,2)"), json::JsonError);
    // A much shorter text after the long ones: leftovers of an earlier document would show as
    // extra items.
    EXPECT_EQ(json::ReadText<fixture::Box<std::vector<int>>>(R"({"value":[7]})").value, std::vector<int>{7});
    EXPECT_EQ(json::ReadText<fixture::Envelope>(outer).after.size(), 2u);
}

// A string with room to spare is parsed where it is: what lies past its end is never read as text.
TEST(JsonReadText, StringWithSpareCapacityIsReadToItsEndOnly) {
    const auto withJunkAfter = [](std::string text, const std::string& junk) {
        const std::size_t length = text.size();
        // Reserving first keeps the append below from moving the string to another buffer, and the
        // extra 128 bytes leave ample spare room after it.
        text.reserve(length + junk.size() + 128);
        text += junk;
        // Shortening a string writes a terminator at the new end but does not give the capacity
        // back.
        text.resize(length); // the junk stays in the spare capacity
        // Returning the parameter moves it, so the buffer goes along with its spare capacity. A
        // copy would hold only the visible text.
        return text;
    };
    const std::string list = withJunkAfter(R"({"value":[7]})", R"(,8]} {"value":[9]})");
    // Guards the premise: without enough spare capacity the reads below could pass without ever
    // parsing in place.
    ASSERT_GE(list.capacity() - list.size(), 64u);
    EXPECT_EQ(json::ReadText<fixture::Box<std::vector<int>>>(list).value, std::vector<int>{7});
    // A number has no closing mark of its own, so only the length of the string says that it ends
    // after 12.
    EXPECT_EQ(json::ReadText<int>(withJunkAfter("12", "345")), 12);
    EXPECT_EQ(json::ReadText<std::string>(withJunkAfter(R"("ab")", R"(cd")")), "ab");
    // A text that is cut short must still fail, whatever lies in the spare capacity behind it.
    EXPECT_THROW(json::ReadText<fixture::Box<int>>(withJunkAfter(R"({"value":1)", "}")), json::JsonError);
    EXPECT_THROW(json::ReadText<fixture::Box<std::string>>(withJunkAfter(R"({"value":"a)", R"("})")),
                 json::JsonError);
}

// A NUL byte is never JSON text (in a string it is written as an escape); nothing after one may
// be dropped unread, the rewrite of an integer beyond 64 bits included.
TEST_P(JsonReaders, ANulByteAnywhereIsNotJson) {
    using namespace std::string_literals;
    // The s suffix makes each piece a std::string, so that + '\0' appends a byte; on a plain
    // literal it would be pointer arithmetic. The byte stands after the root, before more text,
    // right behind an integer beyond 64 bits, between two members and inside a string.
    for (const std::string& text :
         {R"({"value":1})"s + '\0', R"({"value":1})"s + '\0' + "garbage",
          R"({"value":18446744073709551616})"s + '\0' + R"(1,"a":2})",
          R"({"value":1,)"s + '\0' + R"("other":2})", R"({"value":"a)"s + '\0' + R"(b"})"}) {
        const std::string error = ErrorOf([&] { ReadAs<Box<double>>(text); });
        EXPECT_NE(error.find("not JSON"), std::string::npos) << error;
    }
}

// Errors name the line and the column (both from 1) of the byte where the text stops being JSON.
TEST(JsonParse, ErrorsNameTheLineAndColumnOfTheFault) {
    using namespace std::string_literals;
    // Constructing the document is enough to check the text, so no record type is involved and the
    // message has no member path.
    const auto textError = [](std::string_view text) {
        return ErrorOf([&] { json::TextDocument document(text, json::detail::TextCheckPath::Bytes); });
    };
    // The x is the third byte of the third line, after two blanks, where a key or a closing brace
    // could stand.
    EXPECT_NE(textError("{\n  \"a\": 1,\n  x}").find("line 3, column 3: expected a member name"),
              std::string::npos)
        << textError("{\n  \"a\": 1,\n  x}");
    EXPECT_NE(textError("[1]x").find("line 1, column 4: unexpected text after the value"), std::string::npos)
        << textError("[1]x");
    const std::string nul = "[1,\n\n  "s + '\0' + "]";
    EXPECT_NE(ErrorOf([&] { json::Parse(nul); }).find("line 3, column 3: unexpected NUL byte"),
              std::string::npos)
        << ErrorOf([&] { json::Parse(nul); });
}

TEST(JsonParse, NumberBeyondTheDoubleRangeIsAJsonError) {
    // The syntax is valid in all three, so the refusal is about the size of the number alone, also
    // inside an array or an object.
    for (const std::string text : {"1e400", "[-1e400]", R"({"a":1E+999})"}) {
        EXPECT_NE(ErrorOf([&] { json::Parse(text); }).find("not JSON"), std::string::npos) << text;
    }
}

TEST_P(JsonReaders, RecordNullResetsReferenceMembers) {
    Account account = ReadAs<Account>(R"({"name":"x","prices":[{"price":1}],"main":{"price":4}})");
    // A null is a value, not an absent key: the name becomes empty rather than going back to
    // "unnamed", the list is emptied, and the nested record loses its 4.
    ReadInto(R"({"name":null,"prices":null,"main":null})", account);
    EXPECT_EQ(account.name, "");
    EXPECT_TRUE(account.prices.empty());
    EXPECT_EQ(account.main.Amount(), 0u);
}

TEST_P(JsonReaders, RecordMemberConverterTakesPrecedence) {
    EXPECT_TRUE(ReadAs<fixture::Switch>(R"({"on":"yes"})").on);
    // A plain bool would take this true; the error shows that the converter was asked instead.
    EXPECT_EQ(ErrorOf([&] { ReadAs<fixture::Switch>(R"({"on":true})"); }), "on: expected yes or no");
    EXPECT_EQ(json::WriteText(fixture::Switch{true}), R"({"on":"yes"})");
}

TEST_P(JsonReaders, PopulateAppendsToListsAndFillsNestedRecordsInPlace) {
    const std::string text =
        R"({"prices":[{"price":1},{"price":2}],"main":{"price":9},"statistics":{"a":1}})";
    Account account;
    // Sets a currency and a statistic that the second text does not mention, to see later whether
    // they survive.
    ReadInto(R"({"main":{"price":3,"Currency":"amber"},"statistics":{"b":2}})", account);
    ReadInto(text, account);
    // Reading the same text twice shows the difference between the kinds: the list grows by two
    // each time, to 4, while the map key "a" is written over and adds no entry.
    ReadInto(text, account);
    EXPECT_EQ(account.prices.size(), 4u);
    EXPECT_EQ(account.main.Amount(), 9u);
    EXPECT_EQ(account.main.GetCurrency(), Currency::Amber); // filled in place
    EXPECT_EQ(account.statistics.size(), 2u);

    // With replaceValues the earlier contents go: the list holds only the two items of this text,
    // the currency is back at Default and the statistic "b" is gone.
    ReadInto(text, account, json::ReadOptions{.replaceValues = true, .warn = {}});
    EXPECT_EQ(account.prices.size(), 2u);
    EXPECT_EQ(account.main.GetCurrency(), Currency::Default); // made anew
    EXPECT_EQ(account.statistics.size(), 1u);
}

TEST(JsonTypeRegistry, CreatesTheClassWhoseNameMatchesInEveryByte) {
    json::TypeRegistry<fixture::Shape> registry("Shape");
    // One class may be registered under several names, as Circle is here. The names differ in
    // length, so the lookup cannot lean on one fixed size.
    registry.Add<fixture::Circle>("GrantBalanceAction")
        .Add<fixture::Square>("Sq")
        .Add<fixture::Circle>("Round");
    // The near misses differ from a known name in the last letter, in the case of the last letter,
    // in the second letter, or by a missing last letter. Unlike enumeration names, class names do
    // not match across letter case.
    const std::vector<std::pair<std::string, bool>> cases = {{"GrantBalanceAction", true},
                                                             {"GrantBalanceActiox", false},
                                                             {"GrantBalanceActioN", false},
                                                             {"GxantBalanceAction", false},
                                                             {"GrantBalanceActio", false},
                                                             {"Round", true},
                                                             {"Rounx", false},
                                                             {"Sq", true},
                                                             {"Sr", false},
                                                             {"", false}};
    for (const auto& [name, known] : cases) {
        EXPECT_EQ(registry.CreateRegistered(name) != nullptr, known) << name;
    }
    // The pointer returned by CreateRegistered lives until the end of the full expression, so
    // get() stays valid for the cast.
    EXPECT_NE(dynamic_cast<fixture::Square*>(registry.CreateRegistered("Sq").get()), nullptr);
}

TEST_P(JsonReaders, PolymorphicLeavesOutAnUnknownTypeWithOneWarningAndReadsItsSiblings) {
    mirelon::testing::LogCapture log;
    const auto drawing = ReadAs<fixture::Drawing>(
        R"({"shapes":[{"type":"Circle","name":"c","radius":1.5},{"type":"Hexagon","name":"h"},)"
        R"({"type":"Square","name":"s","side":2},{"name":"untyped"},null],"cover":{"type":"Blob"}})");
    // Of five items two remain: the Hexagon and the object without a type are left out, and so is
    // the null.
    ASSERT_EQ(drawing.shapes.size(), 2u);
    const auto* circle = dynamic_cast<const fixture::Circle*>(drawing.shapes[0].get());
    const auto* square = dynamic_cast<const fixture::Square*>(drawing.shapes[1].get());
    // Stops the test here, since the lines below dereference both pointers.
    ASSERT_TRUE(circle && square);
    EXPECT_EQ(circle->radius, 1.5);
    EXPECT_EQ(square->name, "s");
    EXPECT_EQ(square->side, 2);
    EXPECT_EQ(drawing.cover, nullptr);
    // One warning each for the Hexagon, the untyped object, whose name is given as "", and the
    // Blob in "cover". The null item is left out without one.
    ASSERT_EQ(log.entries.size(), 3u);
    EXPECT_EQ(log.entries[0].type, mirelon::platform::LogType::Warning);
    EXPECT_EQ(log.entries[0].text,
              R"(JsonCreationConverter could not find an extended class "Hexagon" for "Shape")");
    EXPECT_EQ(log.entries[1].text,
              R"(JsonCreationConverter could not find an extended class "" for "Shape")");
    EXPECT_EQ(log.entries[2].text,
              R"(JsonCreationConverter could not find an extended class "Blob" for "Shape")");
    EXPECT_TRUE(log.entries[0].stackTrace.empty());
}

// The "type" member follows the key rules, and the class's fields are read from the same object.
TEST_P(JsonReaders, PolymorphicFindsTheTypeByTheKeyRules) {
    struct Case {
        std::string_view object;
        bool circle; // else a square
    };
    for (const Case& c : {
             // "type" follows the rules for record keys. Of two exact keys the last wins, so the
             // second text is a Circle; an exact key beats an earlier "TYPE", so the third is too;
             // and of two variants the first wins, so the fourth is a Square.
             Case{R"({"name":"n","Type":"Circle","radius":2})", true},
             Case{R"({"type":"Square","side":2,"name":"n","type":"Circle","radius":2})", true},
             Case{R"({"TYPE":"Square","side":2,"name":"n","type":"Circle","radius":2})", true},
             Case{R"({"TYPE":"Square","side":2,"name":"n","tYPE":"Circle","radius":2})", false},
         }) {
        mirelon::testing::LogCapture log;
        const auto drawing = ReadAs<fixture::Drawing>(R"({"shapes":[)" + std::string(c.object) + "]}");
        ASSERT_EQ(drawing.shapes.size(), 1u) << c.object;
        const auto* circle = dynamic_cast<const fixture::Circle*>(drawing.shapes[0].get());
        const auto* square = dynamic_cast<const fixture::Square*>(drawing.shapes[0].get());
        ASSERT_TRUE(c.circle ? circle != nullptr : square != nullptr) << c.object;
        EXPECT_EQ(drawing.shapes[0]->name, "n") << c.object;
        // Each text gives 2 to the field of the expected class, and the two fields meet as doubles
        // in the conditional.
        EXPECT_EQ(c.circle ? circle->radius : square->side, 2) << c.object;
        EXPECT_TRUE(log.entries.empty()) << c.object;
    }
    mirelon::testing::LogCapture log;
    // A number as type is read as its text "7" and then fails as an unknown name, with the same
    // warning as any other.
    EXPECT_TRUE(ReadAs<fixture::Drawing>(R"({"shapes":[{"type":7,"name":"n"}]})").shapes.empty());
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].text,
              R"(JsonCreationConverter could not find an extended class "7" for "Shape")");
}

// A record of a known class with a bad field is refused with a warning naming the field, never kept
// half read; its siblings stay.
TEST_P(JsonReaders, PolymorphicRefusesARecordWhoseFieldFailsAndWritesTheOwnClass) {
    mirelon::testing::LogCapture log;
    const auto drawing = ReadAs<fixture::Drawing>(
        R"({"shapes":[{"type":"Circle","name":"c","radius":"wide"},{"type":"Square","name":"s","side":3}],)"
        R"("cover":{"type":"Square","side":18446744073709551616}})");
    ASSERT_EQ(drawing.shapes.size(), 1u);
    EXPECT_EQ(drawing.shapes[0]->name, "s");
    EXPECT_EQ(drawing.cover, nullptr);
    // The path runs from the root of the text, shapes[0].radius, and not from the shape alone, so
    // the warning can be found in a long document.
    EXPECT_TRUE(log.Contains(R"("Shape" record of type "Circle" refused: field shapes[0].radius: expected)"))
        << log.Text();
    EXPECT_TRUE(log.Contains(R"("Shape" record of type "Square" refused: field cover.side)")) << log.Text();
    // The classes are known, so the failures must not be reported as unknown ones.
    EXPECT_FALSE(log.Contains("extended class")) << log.Text();
    const auto kept = ReadAs<fixture::Drawing>(R"({"shapes":[],"cover":{"type":"Square","side":4}})");
    // The writer emits the fields of the Square behind the Shape pointer, base fields first. No
    // "type" member is written.
    EXPECT_EQ(json::WriteText(kept), R"({"shapes":[],"cover":{"name":"","side":4}})");
}

// Each bad member of a record read by a rule takes its default (or leaves its item out) with one
// warning naming its path; the other members read as they would without a rule.
TEST_P(JsonReaders, FieldRulesDefaultOneBadMemberWithAWarningNamingIt) {
    struct Case {
        const char* name;
        std::string text;
        // Compared as a part of the message, so a case gives just as much of the wording as it
        // wants to fix.
        std::string warning; // empty: none
        std::function<void(const fixture::Club&)> check;
    };
    const std::vector<Case> cases = {
        {"good values read as without a rule",
         R"({"title":"t","seats":0,"target":18446744073709551615,"rank":3,"members":[{"name":"a"}],)"
         R"("guests":[{"name":"g","level":2}],"lead":{"name":"l"}})",
         "",
         [](const fixture::Club& c) {
             EXPECT_EQ(c.title, "t");
             EXPECT_EQ(c.seats, 0);
             EXPECT_EQ(c.target, 18446744073709551615u);
             EXPECT_EQ(c.rank, 3);
             ASSERT_EQ(c.members.size(), 1u);
             EXPECT_EQ(c.guests.at(0).level, 2);
             EXPECT_EQ(c.lead.name, "l");
         }},
        {"a text of the wrong type", R"({"title":{"t":1},"seats":2})",
         "field title refused: expected string, got object;",
         [](const fixture::Club& c) {
             EXPECT_EQ(c.title, "untitled");
             EXPECT_EQ(c.seats, 2);
         }},
        {"a negative count", R"({"seats":-21,"title":"t"})",
         "field seats refused: a number below 0; it keeps its default",
         [](const fixture::Club& c) {
             EXPECT_EQ(c.seats, 5);
             EXPECT_EQ(c.title, "t");
         }},
        {"a huge number", R"({"target":18446744073709551616})", "field target refused",
         [](const fixture::Club& c) { EXPECT_EQ(c.target, 7u); }},
        {"a negative number for an unsigned member", R"({"target":-1})", "field target refused",
         [](const fixture::Club& c) { EXPECT_EQ(c.target, 7u); }},
        {"a negative optional", R"({"rank":-2})", "field rank refused",
         [](const fixture::Club& c) { EXPECT_FALSE(c.rank.has_value()); }},
        {"null keeps the usual null rules", R"({"title":null,"rank":null,"members":null})", "",
         [](const fixture::Club& c) {
             // The null empties the title and raises no warning, as the rule on this member only
             // steps in when a value is refused.
             EXPECT_EQ(c.title, "");
             EXPECT_FALSE(c.rank.has_value());
         }},
        {"a null where a text must be", R"({"motto":null,"seats":3})",
         "field motto refused: a null; it keeps its default",
         [](const fixture::Club& c) {
             EXPECT_EQ(c.motto, "none");
             EXPECT_EQ(c.seats, 3);
         }},
        {"one bad item of a list read item by item",
         R"({"members":[{"name":"a"},{"name":"b","level":"high"},{"name":"c"}]})",
         "field members[1].level refused: expected integer, got string; the item members[1] is left out",
         [](const fixture::Club& c) {
             // The second item goes although its name was fine. The index in the warning,
             // members[1], counts the items of the text, not those kept so far.
             ASSERT_EQ(c.members.size(), 2u);
             EXPECT_EQ(c.members[0].name, "a");
             EXPECT_EQ(c.members[1].name, "c");
         }},
        {"an item that is no record", R"({"members":[7,{"name":"c"}]})",
         "field members[0] refused: expected object, got integer; the item members[0] is left out",
         [](const fixture::Club& c) { ASSERT_EQ(c.members.size(), 1u); }},
        {"an optional list read item by item", R"({"visitors":[{"name":"v"},{"name":[]}]})",
         "field visitors[1].name refused",
         [](const fixture::Club& c) {
             ASSERT_TRUE(c.visitors.has_value());
             ASSERT_EQ(c.visitors->size(), 1u);
             EXPECT_EQ(c.visitors->at(0).name, "v");
         }},
        {"a list read item by item that is no list", R"({"members":"all","seats":3})",
         "field members refused",
         [](const fixture::Club& c) {
             EXPECT_TRUE(c.members.empty());
             EXPECT_EQ(c.seats, 3);
         }},
        {"one bad item of a list read whole", R"({"guests":[{"name":"g"},{"level":[]}]})",
         "field guests[1].level refused", [](const fixture::Club& c) { EXPECT_TRUE(c.guests.empty()); }},
        {"a bad field of a nested record", R"({"lead":{"name":"l","level":{}},"title":"t"})",
         "field lead.level refused",
         [](const fixture::Club& c) {
             // The name "l" had been good, but the record is one value under this rule, so it goes
             // back to its default as a whole.
             EXPECT_EQ(c.lead.name, "");
             EXPECT_EQ(c.title, "t");
         }},
    };
    for (const Case& c : cases) {
        // Adds the name of the case to failures raised inside the check lambdas, whose own lines
        // would not tell which text was read.
        SCOPED_TRACE(c.name);
        mirelon::testing::LogCapture log;
        std::vector<std::string> warnings;
        fixture::Club club;
        // Collects the warnings through the callback; replaceValues is not named and keeps its
        // default.
        ReadInto(c.text, club, {.warn = [&](const std::string& w) { warnings.push_back(w); }});
        c.check(club);
        if (c.warning.empty()) {
            // The message is only evaluated when the check fails, and then there is at least one
            // warning for front() to return.
            EXPECT_TRUE(warnings.empty()) << warnings.front();
        } else {
            // Exactly one: a bad member must not be reported again by the records around it.
            // Stopping here also keeps the index below in range.
            ASSERT_EQ(warnings.size(), 1u) << c.text;
            EXPECT_NE(warnings[0].find(c.warning), std::string::npos) << warnings[0];
        }
    }
    // The rules act on reading alone; members that were not in the text are written with their
    // defaults, and the empty optional list as a null.
    const fixture::Club written = ReadAs<fixture::Club>(R"({"title":"t","rank":2})");
    EXPECT_EQ(json::WriteText(written),
              R"({"title":"t","seats":5,"target":7,"rank":2,"members":[],"guests":[],)"
              R"("lead":{"name":"","level":1},"visitors":null,"goal":1,"motto":"none","rules":[]})");
}

// A strict range, or a null where the record needs a member, fails the record like a value of the
// wrong form, naming the member.
TEST_P(JsonReaders, AStrictRangeFailsTheRecord) {
    // Zero is the lowest value the range allows.
    EXPECT_EQ(ReadAs<fixture::Club>(R"({"goal":0})").goal, 0);
    fixture::Club club;
    // No warning and no default: the error leaves the read, with the path and the reason the
    // milder rule would put in its warning.
    EXPECT_EQ(ErrorOf([&] { ReadInto(R"({"goal":-3})", club); }), "goal: a number below 0");
    EXPECT_NE(ErrorOf([&] { ReadInto(R"({"goal":"far"})", club); }).find("goal: "), std::string::npos);
    EXPECT_EQ(ErrorOf([&] { ReadInto(R"({"rules":null})", club); }), "rules: a null");
    EXPECT_EQ(ErrorOf([&] { ReadInto(R"({"rules":[]})", club); }), "no error") << "an empty list is a list";
}

TEST(JsonObjectModel, MergesOverlayOverBase) {
    struct Case {
        const char* name;
        nlohmann::json base, overlay, merged;
    };
    // In the array case 2 and {"x":1} are already in the base and are not added again, and 3 is
    // added once although the overlay has it twice. A null does not overwrite a present value, yet
    // it is kept inside an object that is new to the base. Where the two kinds differ, the
    // overlay's value takes the place of the old one.
    const std::vector<Case> cases = {
        {"overlay wins, siblings stay", R"({"remote":{"endpoint":"a","credentials":"c"}})"_json,
         R"({"remote":{"endpoint":"b"}})"_json, R"({"remote":{"endpoint":"b","credentials":"c"}})"_json},
        {"null never replaces", R"({"cdn":{"baseurl":"u"}})"_json, R"({"cdn":null})"_json,
         R"({"cdn":{"baseurl":"u"}})"_json},
        {"arrays united", R"({"a":[1,2,{"x":1}]})"_json, R"({"a":[2,3,{"x":1},3]})"_json,
         R"({"a":[1,2,{"x":1},3]})"_json},
        {"missing keys added", R"({"a":1})"_json, R"({"b":{"c":null}})"_json,
         R"({"a":1,"b":{"c":null}})"_json},
        {"kinds differ: replaced", R"({"a":{"x":1},"b":[1]})"_json, R"({"a":5,"b":{"y":2}})"_json,
         R"({"a":5,"b":{"y":2}})"_json},
    };
    for (const auto& c : cases) {
        // Merge changes its first argument in place, so it works on a copy.
        nlohmann::json target = c.base;
        json::Merge(target, c.overlay);
        EXPECT_EQ(target, c.merged) << c.name;
    }
}

TEST(JsonObjectModel, LooksUpSlashPaths) {
    const auto root = R"({"remote":{"endpoint":"e"},"":{"x":1},"n":[1]})"_json;
    EXPECT_EQ(*json::FindPath(root, "remote/endpoint"), "e");
    EXPECT_EQ(json::KindOf(*json::FindPath(root, "remote")), json::JsonKind::Object);
    EXPECT_EQ(json::FindPath(root, "remote/"), nullptr); // selects "" below "remote", which it lacks
    EXPECT_EQ(*json::FindPath(root, "/x"), 1);           // "" at the root, then "x"
    // A text has no members, so a path that goes on below one finds nothing and gives a null
    // pointer instead of throwing.
    EXPECT_EQ(json::FindPath(root, "remote/endpoint/more"), nullptr);
    // Path parts select members of objects only; "0" is not taken as an index into the array.
    EXPECT_EQ(json::FindPath(root, "n/0"), nullptr);

    // Signed and unsigned numbers are separate types in nlohmann::json but one kind here, so -3
    // and 3u are both Integer.
    const std::vector<std::pair<nlohmann::json, json::JsonKind>> kinds = {
        {nullptr, json::JsonKind::Null},
        {true, json::JsonKind::Boolean},
        {-3, json::JsonKind::Integer},
        {3u, json::JsonKind::Integer},
        {1.5, json::JsonKind::Float},
        {"s", json::JsonKind::String},
        {nlohmann::json::array(), json::JsonKind::Array},
        {nlohmann::json::object(), json::JsonKind::Object},
    };
    for (const auto& [value, kind] : kinds) {
        EXPECT_EQ(json::KindOf(value), kind) << value.dump();
    }
}

} // namespace
