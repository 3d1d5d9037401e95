/*
 * Drives land purchases, terrain edits and template table calls through a logged-in RPC session
 * against a state written by hand. Each fixture registers the handlers, fills the documents and
 * only then logs in as acc-1. The tests send commands through the session but read the account
 * directly from the dispatcher's state, so they see what was really stored and not only what the
 * reply claims. A refused command has to leave that stored account as it was.
 */
#include "localserver/RpcDispatcher.h"
#include "localserver/RpcSession.h"
#include "localserver/handlers/GameHandlers.h"
#include "platform/codec/Codec.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::localserver {
namespace {

using nlohmann::json;

// The rectangle is the same for every extension; the tests tell them apart by price, currency,
// level and the two unlock flags.
json Extension(const char* id, int price, const char* currency, int level, bool initially = false,
               bool byAction = false) {
    return {{"_id", id},
            {"price", price},
            {"currency", currency},
            {"level", level},
            {"cell_x", 0},
            {"cell_y", 20},
            {"width", 8},
            {"height", 8},
            {"initially_unlocked", initially},
            {"unlocked_by_action", byAction}};
}

// One park template with seven extensions, each made for a particular outcome. The account has
// level 5, 500 default and 20 premium currency, so ext_coins (300, level 4) can be bought,
// ext_gems (30 premium) costs too much and ext_high (level 9) is out of reach.
class LandHandlersTest : public ::testing::Test {
protected:
    LandHandlersTest() {
        RegisterGameHandlers(rpc);
        rpc.WithState([](ServerState& s) {
            s.documents["game_prototypes"] = {
                {"parks",
                 {{{"_id", "park_main"},
                   {"extensions",
                    {Extension("ext_coins", 300, "default", 4), Extension("ext_gems", 30, "premium", 1),
                     Extension("ext_high", 10, "default", 9), Extension("ext_start", 0, "default", 0, true),
                     Extension("ext_task", 0, "default", 0, false, true),
                     Extension("ext_owned", 5, "default", 0), Extension("ext_hidden", 5, "default", 0)}}}}}};
            // The account has no park of its own yet; these lists turn up in its park record once
            // a purchase has been tried. ext_hidden is in the template but in neither list.
            s.documents["complete_park"] = {
                {"template_id", "park_main"},
                {"unlocked_extensions", {"ext_owned"}},
                {"available_extensions", {"ext_coins", "ext_gems", "ext_high", "ext_start", "ext_task"}}};
            s.documents["accounts"]["acc-1"] = {
                {"record",
                 {{"current_level", 5}, {"balance", {{"balance_default", 500}, {"balance_premium", 20}}}}}};
        });
        EXPECT_EQ(session.LogIn("acc-1")["result"]["Auth"], 1);
    }

    // Both arguments are json and not typed values, so that a case can also send the wrong kind.
    json Buy(const json& id, const json& paid) {
        return session.Run({{"command_name", "buyExtension"}, {"price_payed", paid}, {"extension_id", id}});
    }
    // Returns a copy, so a snapshot taken before a command stays as it was while the state moves
    // on.
    json Account() {
        json account;
        rpc.WithState([&](ServerState& s) { account = s.documents["accounts"]["acc-1"]; });
        return account;
    }

    // The session is built from the dispatcher, so the dispatcher must be declared first; it is
    // then also destroyed last.
    RpcDispatcher rpc;
    RpcSession session{rpc};
};

TEST_F(LandHandlersTest, AnOfferedExtensionIsBoughtOnceAtItsPrice) {
    const json bought = Buy("ext_coins", 300);
    ASSERT_EQ(bought["success"], true);
    // The parentheses around the braced json keep its commas from splitting the macro's arguments.
    EXPECT_EQ(bought["data"], (json{{"Result", 0}}));
    json account = Account();
    EXPECT_EQ(account["record"]["balance"]["balance_default"], 200);
    // The bought id moves from the offered list to the end of the unlocked one, and the remaining
    // offers keep their order. The price of 300 leaves 200 of the 500.
    EXPECT_EQ(account["park"]["unlocked_extensions"], (json{"ext_owned", "ext_coins"}));
    EXPECT_EQ(account["park"]["available_extensions"],
              (json{"ext_gems", "ext_high", "ext_start", "ext_task"}));

    // A second purchase at the right price is refused because the extension is no longer on offer,
    // and nothing is charged again.
    EXPECT_EQ(Buy("ext_coins", 300)["data"]["error_reason"], 4);
    EXPECT_EQ(Account()["record"]["balance"]["balance_default"], 200);
}

TEST_F(LandHandlersTest, PurchasesAnAuthoritativeServerRefusesChangeNothing) {
    struct Case {
        const char* why;
        json id;
        json paid;
        int errorReason; // 0: the entry fails as malformed
    };
    // Each case should fail for its own reason only. ext_start and ext_task are on the offered
    // list and paid at their price of 0, so just their template flags can refuse them. 4294967596
    // is 2^32 + 300: cut down to 32 bits it would equal the correct price of ext_coins.
    const std::vector<Case> cases = {
        {"below the price", "ext_coins", 299, 4},
        {"above the price", "ext_coins", 301, 4},
        {"premium short", "ext_gems", 30, 3},
        {"level too low", "ext_high", 10, 1},
        {"initially unlocked", "ext_start", 0, 4},
        {"only a task opens it", "ext_task", 0, 4},
        {"already owned", "ext_owned", 5, 4},
        {"not offered", "ext_hidden", 5, 4},
        {"no such extension", "ext_none", 5, 4},
        {"price as text", "ext_coins", "300", 0},
        {"price beyond 32 bits", "ext_coins", 4294967596LL, 0},
        {"id not a text", 7, 300, 0},
    };
    Buy("ext_none", 5); // opens the park record, so the snapshot holds it
    const json before = Account();
    ASSERT_TRUE(before.contains("park"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const json result = Buy(c.id, c.paid);
        // A refusal by the rules is still a successful command entry, with Result 1 and the reason
        // in its data. An entry that cannot be read fails as a whole.
        if (c.errorReason == 0) {
            EXPECT_EQ(result["success"], false);
        } else {
            ASSERT_EQ(result["success"], true);
            EXPECT_EQ(result["data"]["Result"], 1);
            EXPECT_EQ(result["data"]["error_reason"], c.errorReason) << result.dump();
        }
        // Compared after each case, so that a change is reported under the case that caused it.
        EXPECT_EQ(Account(), before);
    }
    // The same purchase would go through while logged in, so the missing login is what refuses it
    // here. Account still works because it does not go through the session.
    session.LogOut();
    EXPECT_EQ(Buy("ext_coins", 300)["success"], false);
    EXPECT_EQ(Account(), before);
}

TEST_F(LandHandlersTest, TheTemplateTablesAnswerTheirFixturesAndTakeNoParameters) {
    rpc.WithState([](ServerState& s) {
        s.documents["terrain_templates"] = json::array({{{"_id", "terrain_grass"}}});
        s.documents["employee_teams"] = json::array({{{"_id", "team_a"}}});
        // Taking the document away shows how a table with no data answers: with JSON-RPC's
        // internal error, -32603, where a surplus parameter gives invalid params, -32602.
        s.documents.erase("popularity_levels");
    });
    EXPECT_EQ(session.Call("park", "getTerrain", json::array())["result"],
              json::array({{{"_id", "terrain_grass"}}}));
    EXPECT_EQ(session.Call("park", "getEmployeeTeams", json::array())["result"][0]["_id"], "team_a");
    EXPECT_EQ(session.Call("park", "getTerrain", json::array({1}))["error"]["code"], -32602);
    EXPECT_EQ(session.Call("park", "getPopularityTemplates", json::array())["error"]["code"], -32603);
}

// One rectangle of w x h map cells at map (x, y), base64.
std::string TerrainRect(std::uint8_t x, std::uint8_t y, std::uint8_t w, std::uint8_t h) {
    // x and y take two bytes each, low byte first, so the zero after each is its high byte; width
    // and height take one. The arguments stop at 255, which is why the rectangle past the map is
    // written out by hand further down. The casts are needed because narrowing inside braces does
    // not compile.
    const std::string bytes{0,
                            1,
                            0,
                            0,
                            0,
                            static_cast<char>(x),
                            0,
                            static_cast<char>(y),
                            0,
                            static_cast<char>(w),
                            static_cast<char>(h)};
    return platform::codec::Base64Encode(bytes);
}

// An account with 100 fuel and one block of sand in its park. Water costs 40 a block and sand 25.
// Grass has price 0 in its template but is the base of park_main, and painting it costs the
// base_terrain_price of 10.
class ChangeTerrainHandlerTest : public ::testing::Test {
protected:
    ChangeTerrainHandlerTest() {
        RegisterGameHandlers(rpc);
        rpc.WithState([](ServerState& s) {
            s.documents["terrain_templates"] = {
                {{"_id", "terrain_grass"}, {"price", {{"price", 0}}}, {"base_for_park", {"park_main"}}},
                {{"_id", "terrain_water"}, {"price", {{"price", 40}}}},
                {{"_id", "terrain_sand"}, {"price", {{"price", 25}}}}};
            s.documents["constants"] = {{"base_terrain_price", 10}};
            s.documents["complete_park"] = {{"template_id", "park_main"},
                                            {"terrain", {{"terrain_sand", TerrainRect(40, 40, 2, 2)}}}};
            // Copies complete_park as set just above, so that assignment has to come first. The
            // account then has its own park, and this is the one the tests look at.
            s.documents["accounts"]["acc-1"] = {{"record", {{"balance", {{"balance_fuel", 100}}}}},
                                                {"park", s.documents["complete_park"]}};
        });
        EXPECT_EQ(session.LogIn("acc-1")["result"]["Auth"], 1);
    }
    // The terrain argument maps a kind to its encoded cells, while changed maps a kind to the
    // number of blocks painted. The paid sum goes in twice, as price_payed and inside price, so
    // the two agree in every case.
    json Change(const json& paid, const json& terrain, const json& changed) {
        return session.Run({{"command_name", "changeTerrain"},
                            {"price_payed", paid},
                            {"price", {{"price", paid}, {"Currency", "Fuel"}}},
                            {"terrain", terrain},
                            {"changed_terrain", changed}});
    }
    json Account() {
        json account;
        rpc.WithState([&](ServerState& s) { account = s.documents["accounts"]["acc-1"]; });
        return account;
    }

    RpcDispatcher rpc;
    RpcSession session{rpc};
};

TEST_F(ChangeTerrainHandlerTest, APaidEditStoresTheSentKindsAndTakesTheFuel) {
    // Two blocks of water (40 each), the sand block painted back to grass (the base: 10).
    const json done = Change(90, {{"terrain_water", TerrainRect(30, 30, 4, 2)}, {"terrain_sand", ""}},
                             {{"terrain_water", 2}, {"terrain_grass", 1}});
    ASSERT_EQ(done["success"], true);
    EXPECT_EQ(done["data"], (json{{"Result", 0}}));
    const json account = Account();
    // 2 x 40 for the water and 10 for the grass make 90, which leaves 10 of the 100 fuel. The 4 x
    // 2 rectangle counts as two blocks, so a block is 2 x 2 cells.
    EXPECT_EQ(account["record"]["balance"]["balance_fuel"], 10);
    // Sand is gone from the stored map altogether, and water is the only kind left.
    EXPECT_EQ(account["park"]["terrain"], (json{{"terrain_water", TerrainRect(30, 30, 4, 2)}}));
}

TEST_F(ChangeTerrainHandlerTest, EditsAnAuthoritativeServerRefusesChangeNothing) {
    const std::string water = TerrainRect(30, 30, 2, 2);
    // Six bytes where one rectangle needs eleven: the text ends after the low byte of x.
    const std::string tooShort = platform::codec::Base64Encode(std::string{0, 1, 0, 0, 0, 30});
    // x = 512, one past the map.
    const std::string offMap = platform::codec::Base64Encode(std::string{0, 1, 0, 0, 0, 0, 2, 0, 0, 2, 2});
    struct Case {
        const char* why;
        json paid;
        json terrain;
        json changed;
        int reason;
    };
    // Apart from the first two, the cases pay the price that fits their painted blocks, so the
    // price cannot be what refuses them. Three water blocks cost 120, which is correct but more
    // than the 100 fuel, hence reason 2. The last case pays for a water block without sending any
    // water cells.
    const std::vector<Case> cases = {
        {"price below the blocks", 39, {{"terrain_water", water}}, {{"terrain_water", 1}}, 4},
        {"price above the blocks", 41, {{"terrain_water", water}}, {{"terrain_water", 1}}, 4},
        {"more than the fuel", 120, {{"terrain_water", water}}, {{"terrain_water", 3}}, 2},
        {"unknown kind", 0, {{"terrain_lava", water}}, json::object(), 4},
        {"unknown painted kind", 0, json::object(), {{"terrain_lava", 1}}, 4},
        {"bytes cut short", 40, {{"terrain_water", tooShort}}, {{"terrain_water", 1}}, 4},
        {"rectangle past the map", 40, {{"terrain_water", offMap}}, {{"terrain_water", 1}}, 4},
        {"painted kind without its cells", 40, json::object(), {{"terrain_water", 1}}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        json refused = Change(c.paid, c.terrain, c.changed);
        // A refusal must come with data; stopping here keeps the reads below from failing with a
        // less clear message.
        ASSERT_TRUE(refused.contains("data")) << refused.dump();
        EXPECT_EQ(refused["data"]["Result"], 1);
        EXPECT_EQ(refused["data"]["error_reason"], c.reason);
        const json account = Account();
        EXPECT_EQ(account["record"]["balance"]["balance_fuel"], 100);
        EXPECT_EQ(account["park"]["terrain"], (json{{"terrain_sand", TerrainRect(40, 40, 2, 2)}}));
    }
}

TEST_F(LandHandlersTest, AnExtensionSaleLowersThePriceTheServerAsks) {
    rpc.WithState([](ServerState& s) {
        // Starting at 0 and ending far in the future keeps the event running whenever the test is
        // run. Half off turns the price of 300 into 150.
        s.documents["user_events"] =
            json::array({{{"_id", "event_land"},
                          {"type", "DiscountEvent"},
                          {"start_date", 0},
                          {"end_date", 4102444800},
                          {"discounts", {{{"type", "ParkExtensionDiscount"}, {"percent", 50}}}}}});
    });
    // During the sale the full price counts as a wrong price, with the same reason as any other
    // mismatch. The refused try must cost nothing, since the balance below is 500 less a single
    // 150.
    EXPECT_EQ(Buy("ext_coins", 300)["data"]["error_reason"], 4) << "the full price is refused";
    EXPECT_EQ(Buy("ext_coins", 150)["data"], (json{{"Result", 0}}));
    EXPECT_EQ(Account()["record"]["balance"]["balance_default"], 500 - 150);
}

} // namespace
} // namespace mirelon::localserver
