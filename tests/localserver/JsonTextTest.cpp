// The reply writer must give the library's own bytes for every value, or a text handler's answer
// and a document's answer of the same state would differ.
#include "localserver/JsonText.h"

#include "localserver/LocalServer.h"
#include "localserver/ServerState.h"

#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace {

using mirelon::localserver::AppendJson;
using mirelon::localserver::DumpJson;
using nlohmann::json;

// The reference text: -1 writes without indentation, false leaves non-ASCII characters as UTF-8,
// and the replace handler writes U+FFFD for invalid bytes, where the library's default would
// throw.
std::string LibraryText(const json& value) {
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

TEST(JsonText, WritesTheLibrarysBytesForEveryKindOfValue) {
    // The explicit length 16 in the nul case keeps the embedded zero byte (4 + 1 + 5 + 1 + 5
    // characters); taken as a plain literal the text would end after its first four. NaN has no
    // JSON form, and the library writes it as null.
    const std::vector<json> values = {
        json(nullptr),
        json(true),
        json(false),
        json(0),
        json(-7),
        json(std::numeric_limits<std::int64_t>::min()),
        json(std::numeric_limits<std::uint64_t>::max()),
        json(1.5),
        json(-0.0),
        json(1e300),
        json(0.1),
        json(std::numeric_limits<double>::quiet_NaN()),
        json(""),
        json("park_main"),
        json("quote \" and backslash \\ inside"),
        json("tab\tnew line\ncarriage\rfeed\fback\b"),
        json(std::string("nul \0 and \x1f unit", 16)),
        json("\x7f delete is not escaped"),
        json("T-Rex \xc3\xa9\xe2\x82\xac\xf0\x9f\xa6\x96"),
        json("stray \xff byte and cut \xe2\x82"),
        json::array(),
        json::object(),
        json::binary({1, 2, 3}, 9),
        json::parse(
            R"({"Parks":[{"_id":{"$oid":"5f1a"},"cell_x":5,"Upgrades":[],"upgrade_boni":[{"Amount":1.5}],
                       "terrain":{},"store_info":null,"flipped":false}],"b":[[[]],[{}],1,-2,"x"]})"),
        json{{"key \"quoted\"", 1}, {"tab\tkey", 2}, {"\xc3\xa9", 3}, {"bad \xff key", 4}, {"", 5}},
    };
    for (const json& value : values) {
        EXPECT_EQ(DumpJson(value), LibraryText(value)) << LibraryText(value);
    }
}

TEST(JsonText, WritesEveryFixtureDocumentAsTheLibraryDoes) {
    const auto state = mirelon::localserver::ServerState::FromFixtures(
        mirelon::localserver::LocalServerOptions::DefaultFixturesDir());
    // Without a document known to be there, an empty fixture set would let the loop below pass
    // with nothing compared.
    ASSERT_TRUE(state.documents.contains("complete_park"));
    for (const auto& [name, document] : state.documents.items()) {
        EXPECT_EQ(DumpJson(document), LibraryText(document)) << name;
    }
}

// Long lists are written in runs on several threads and joined in order.
TEST(JsonText, LongListsComeOutWholeAndInOrder) {
    // The counts step over 512 one at a time and then go well past it, so a list that just fills a
    // run and one that spills over by one element are both written.
    for (const std::size_t count : {511u, 512u, 513u, 2000u}) {
        json park = {{"Buildings", json::array()}, {"terrain", {{"cells", json::array()}}}, {"z", 1}};
        // Each element carries its own index, so a swapped, lost or doubled run changes the text.
        // Every seventh name needs escaping, which makes the elements differ in length.
        for (std::size_t i = 0; i < count; ++i) {
            park["Buildings"].push_back({{"_id", std::to_string(i)},
                                         {"Amount", 0.5 * static_cast<double>(i)},
                                         {"name", i % 7 == 0 ? "a\"b" : "ab"}});
            park["terrain"]["cells"].push_back(json::array({i, -static_cast<int>(i)}));
        }
        // The same long list once more, now inside another array and next to an empty one.
        park["nested"] = json::array({park["terrain"]["cells"], json::array()});
        std::string text = "prefix,";
        AppendJson(text, park);
        EXPECT_EQ(text, "prefix," + LibraryText(park)) << count;
    }
}

TEST(JsonText, AppendsAfterWhatTheTextHolds) {
    // The brackets opened by hand are still open at the end, so the result is compared as text; it
    // would not parse.
    std::string text = "{\"Parks\":[";
    AppendJson(text, json{{"a", 1.25}, {"b", "\n"}});
    text += ',';
    AppendJson(text, json::array({2, "c"}));
    EXPECT_EQ(text, R"({"Parks":[{"a":1.25,"b":"\n"},[2,"c"])");
}

} // namespace
