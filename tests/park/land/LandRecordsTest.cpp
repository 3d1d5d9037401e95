/*
 * Checks how the park's server records are read from JSON and which requests the services send for
 * their tables. The reading tests feed literal JSON to platform::json::Read and fix three
 * outcomes: a missing key takes a default, a value of the wrong type throws JsonError, and an
 * unknown currency text is accepted. The last test connects three services to one ParkRemote,
 * which records what is sent, and then plays back a reply to reach the completion handlers.
 */
#include "park/ParkRig.h"
#include "park/land/ExtensionService.h"
#include "park/land/VOParkExtension.h"
#include "park/land/VOTerrainTemplate.h"
#include "park/managers/ParkService.h"
#include "park/managers/PopularityService.h"
#include "park/records/VOParkObjectTemplate.h"
#include "platform/json/Reader.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::park {
namespace {

using json = nlohmann::json;

TEST(LandRecords, ServerSamplesReadWithDefaultsForMissingKeys) {
    // A null list reads like an absent one, as available_in_park shows. The nested price object
    // spells its currency key with a capital C, unlike the lower-case "currency" of an extension.
    const auto terrain =
        platform::json::Read<VOTerrainTemplate>(json{{"_id", "terrain_water"},
                                                     {"price", {{"price", 40}, {"Currency", "Premium"}}},
                                                     {"base_for_park", {"park_lagoon"}},
                                                     {"available_in_park", nullptr},
                                                     {"is_water", true}});
    EXPECT_EQ(terrain.Id().ToString(), "terrain_water");
    EXPECT_EQ(terrain.Price(), server::VOPrice(40, server::Currency::Premium));
    EXPECT_EQ(terrain.BaseForPark(), std::vector<std::string>{"park_lagoon"});
    EXPECT_TRUE(terrain.AvailableParks().empty());
    EXPECT_TRUE(terrain.IsWater());
    // The sample has no icon key, so the name is formed from the id: "icon_" followed by
    // "terrain_water".
    EXPECT_EQ(terrain.Icon(), "icon_terrain_water");
    EXPECT_FALSE(platform::json::Read<VOTerrainTemplate>(json{{"_id", "t"}}).IsWater());

    // The double braces around price matter: {{"price", 7}} becomes an object, while {"price", 7}
    // would be an array of two values. The repeated "e1" must survive, so the employees are a list
    // and not a set.
    const auto team = platform::json::Read<VOEmployeeTeamTemplate>(json{
        {"_id", "team_a"}, {"price_per_day", {{"price", 7}}}, {"employees", {"e1", "e1"}}, {"icon", "i"}});
    EXPECT_EQ(team.Id, "team_a");
    EXPECT_EQ(team.Price.Price(), 7u);
    EXPECT_EQ(team.Employees, (std::vector<std::string>{"e1", "e1"}));

    const auto level = platform::json::Read<VOPopularityLevelTemplate>(json{{"visitors", 3}});
    EXPECT_EQ(level.Level, 3);
    EXPECT_EQ(level.NeededPopularity, 0);

    const auto state = platform::json::Read<GetParkStateResponse>(
        json{{"park_id", 9}, {"visitors_total", 120}, {"visitors_sad", 4}, {"visitors_angry", 1}});
    EXPECT_EQ(state.park_id, 9);
    EXPECT_EQ(state.visitors_total, 120);
    EXPECT_EQ(state.visitors_angry, 1);
    EXPECT_EQ(state.visitors_happy, 0);

    const auto rates = platform::json::Read<world::ParkStateData>(
        json{{"AbsentSeconds", 90.5}, {"VisitorCount", 12}, {"WasteToSpawn", 0.25}});
    // 90.5 and 0.25 have exact binary forms, so the narrowing to float loses nothing.
    EXPECT_FLOAT_EQ(rates.AbsentSeconds, 90.5f);
    EXPECT_EQ(rates.VisitorCount, 12);
    EXPECT_FLOAT_EQ(rates.WasteToSpawn, 0.25f);
    EXPECT_EQ(rates.WasteIncreasePerVisitor, 0);
}

TEST(LandRecords, AForeignParkUnderALowerCaseKeyIsRead) {
    const auto answer = platform::json::Read<GetCompleteParkOfUserResponse>(
        json{{"park", {{"template_id", "park_main"}, {"unlocked_extensions", {"e1"}}}}});
    // An assertion that ends the test, because the next line dereferences the pointer.
    ASSERT_NE(answer.Park, nullptr);
    EXPECT_EQ(answer.Park->UnlockedExtensions(), std::vector<std::string>{"e1"});
}

TEST(LandRecords, MalformedKeysFailTheRead) {
    // A key that is present with the wrong type is an error and does not fall back to the default:
    // text for a flag, a bare string for a list, a plain number for the price object.
    const std::vector<json> samples = {
        {{"_id", "t"}, {"is_water", "yes"}},
        {{"_id", "t"}, {"base_for_park", "park_main"}},
        {{"_id", "t"}, {"price", 5}},
    };
    for (const json& sample : samples) {
        SCOPED_TRACE(sample.dump());
        EXPECT_THROW(platform::json::Read<VOTerrainTemplate>(sample), platform::json::JsonError);
    }
    // A fraction is refused and not cut down to 1.
    EXPECT_THROW(platform::json::Read<VOParkExtension>(json{{"_id", "e"}, {"width", 1.5}}),
                 platform::json::JsonError);
    // 3000000000 is above 2147483647, the largest signed 32-bit value, and has to fail instead of
    // wrapping to a negative count.
    EXPECT_THROW(platform::json::Read<GetParkStateResponse>(json{{"visitors_max", 3000000000LL}}),
                 platform::json::JsonError);
}

TEST(LandRecords, OnlyTheDefaultCurrencyTextIsSoft) {
    // Two spellings of "default" give Default; the other texts here fall through to Premium
    // without an error. "defaults" shows that the whole text is compared and not just its
    // beginning.
    const std::vector<std::pair<const char*, server::Currency>> cases = {
        {"default", server::Currency::Default}, {"Default", server::Currency::Default},
        {"premium", server::Currency::Premium}, {"diamonds", server::Currency::Premium},
        {"", server::Currency::Premium},        {"defaults", server::Currency::Premium},
    };
    for (const auto& [text, currency] : cases) {
        SCOPED_TRACE(text);
        const auto extension = platform::json::Read<VOParkExtension>(json{
            {"_id", "e"}, {"currency", text}, {"cell_x", 2}, {"cell_y", 3}, {"width", 4}, {"height", 5}});
        EXPECT_EQ(extension.PriceCurrency(), currency);
        EXPECT_EQ(extension.Area(), world::Rectangle2D(2, 3, 4, 5));
    }
}

TEST(LandRecords, TheTableCallsGoOutWithoutParameters) {
    // Declared before the services that are built on it, so it outlives them.
    testing::ParkRemote remote;
    ParkService park{remote};
    PopularityService popularity{remote};
    ExtensionService extensions{remote};
    park.GetTerrain();
    park.GetEmployeeTeams();
    popularity.GetPopularityTemplates();
    extensions.GetExtensions();
    // The loop below indexes sent by position, so a wrong number of requests must stop the test
    // here. The expected pairs follow the order of the four calls above.
    ASSERT_EQ(remote.sent.size(), 4u);
    // The source does not always follow the service: PopularityService sends its request to
    // "park", while ExtensionService uses "extension".
    const std::vector<std::pair<std::string, std::string>> expected = {{"park", "getTerrain"},
                                                                       {"park", "getEmployeeTeams"},
                                                                       {"park", "getPopularityTemplates"},
                                                                       {"extension", "getExtensions"}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(remote.sent[i].body.at("source"), expected[i].first);
        EXPECT_EQ(remote.sent[i].body.at("method"), expected[i].second);
        // The parameters go out as an empty array. at() throws if the key is absent, and a null
        // would not compare equal.
        EXPECT_EQ(remote.sent[i].body.at("params"), json::array());
    }
    EXPECT_TRUE(park.getTerrain.ShowWaitingCursor());
    // The member name and the method name on the wire differ here, so neither can be derived from
    // the other.
    EXPECT_EQ(park.getParkState.Method(), "getForeignParkStateByUserId");
    EXPECT_EQ(park.getParkSimulation.Method(), "getParkSimulation");
    EXPECT_FALSE(park.getParkSimulation.ShowWaitingCursor());

    std::vector<std::string> seen;
    // Both handlers are registered after the request went out but before the reply, and each
    // result is kept in a local so that it lives until the reply arrives.
    auto first = park.getTerrain.OnComplete(
        [&](const auto& list) { seen.push_back("a" + std::to_string(list.size())); });
    auto second = park.getTerrain.OnComplete(
        [&](const auto& list) { seen.push_back("b" + std::to_string(list.size())); });
    remote.Reply("getTerrain", json::array({{{"_id", "terrain_grass"}}}));
    // One reply reaches both handlers in the order they were registered, and each sees the list
    // with its single terrain.
    EXPECT_EQ(seen, (std::vector<std::string>{"a1", "b1"}));
}

} // namespace
} // namespace mirelon::park
