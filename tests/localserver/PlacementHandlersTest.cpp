/*
 * Sends single placement commands of a logged-in player through an RPC session and checks both the
 * answer and what is stored afterwards. The fixture seeds a state with prototypes, footprints and
 * two accounts, logs in as acc-1 and hands every test its own dispatcher. Tests send an entry
 * through Run and read the result back with Account or WithState, so a refused command is also
 * judged by the state it left. The case tables run in order on one state, so an accepted entry
 * changes the ground for those after it.
 */
#include "localserver/handlers/PlacementHandlers.h"

#include "localserver/ParkStore.h"
#include "localserver/RpcDispatcher.h"
#include "localserver/RpcSession.h"
#include "localserver/handlers/GameHandlers.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::localserver {
namespace {

using nlohmann::json;

constexpr const char* Enclosure = "e00000000000000000000001";
constexpr const char* Enclosure2 = "e00000000000000000000002";
constexpr const char* Shop = "b00000000000000000000001";
constexpr const char* Tree = "d00000000000000000000001";
constexpr const char* Tile = "g00000000000000000000001";
constexpr const char* Trough = "o00000000000000000000001";
// Names no stack in Warehouse() but has the form of a client-made id, so a removal may open a new
// stack under it; a text such as "not-an-id" is refused instead.
constexpr const char* FreshStack = "0123456789abcdef01234567";

// Open part x 0..19, y 0..19: a 2 x 3 shop at (0, 0), 4 x 4 enclosures at (10, 10) and (14, 10)
// (a trough in the first), a tree at (5, 5) and a path tile at (6, 6).
json Prototypes() {
    // ext_a is the only extension and spans columns and rows 0 to 19, so anything that reaches
    // column 20 is on locked ground.
    return {{"parks",
             {{{"_id", {{"$oid", "park_test"}}},
               {"extensions",
                {{{"_id", "ext_a"},
                  {"cell_x", 0},
                  {"cell_y", 0},
                  {"width", 20},
                  {"height", 20},
                  {"initially_unlocked", true}}}}}}},
            {"buildings", {{{"_id", "building_shop"}}}},
            {"grounds", {{{"_id", "ground_path"}}, {{"_id", "ground_stone"}}}},
            {"decorations", {{{"_id", "deco_tree"}}}},
            {"enclosures", {{{"_id", "enclosure_small"}}}},
            {"enclosure_objects", {{{"_id", "eo_trough"}}}},
            {"enclosure_decos", json::array()},
            {"animals", json::array()}};
}

// The template_id has to match the "park_test" prototype, and with no unlocked extensions only the
// initially unlocked ext_a is open. The seeded accounts carry no park of their own; the tests find
// these objects in the park of acc-1.
json Park() {
    return {{"template_id", {{"$oid", "park_test"}}},
            {"unlocked_extensions", json::array()},
            {"Buildings", {{{"_id", Shop}, {"cell_x", 0}, {"cell_y", 0}, {"building_id", "building_shop"}}}},
            {"Enclosures",
             {{{"_id", Enclosure}, {"cell_x", 10}, {"cell_y", 10}, {"enclosure_id", "enclosure_small"}},
              {{"_id", Enclosure2}, {"cell_x", 14}, {"cell_y", 10}, {"enclosure_id", "enclosure_small"}}}},
            {"decoration", {{{"_id", Tree}, {"cell_x", 5}, {"cell_y", 5}, {"decoration_id", "deco_tree"}}}},
            {"Grounds", {{{"_id", Tile}, {"cell_x", 6}, {"cell_y", 6}, {"ground_id", "ground_path"}}}},
            {"enclosure_objects",
             {{{"_id", Trough},
               {"cell_x", 11},
               {"cell_y", 11},
               {"enclosure_instance_id", Enclosure},
               {"enclosure_object_id", "eo_trough"}}}}};
}

// Tests address these stacks by position: 0 is w-tree, 1 is w-stone, 2 is w-path. New stacks are
// expected at the end, so add further rows behind the first three. The xp_count of 1 on w-stone
// marks one of its two tiles as still worth XP, while w-path has none.
json Warehouse() {
    return json::array({
        {{"_id", "w-tree"}, {"product_id", "product_deco_tree"}, {"count", 0}},
        {{"_id", "w-stone"}, {"product_id", "product_ground_stone"}, {"count", 2}, {"xp_count", 1}},
        {{"_id", "w-path"}, {"product_id", "product_ground_path"}, {"count", 1}},
        {{"_id", "w-empty-stone"}, {"product_id", "product_ground_stone"}, {"count", 0}},
    });
}

// gtest builds a new fixture object for each test, so moves, removals and payments of one test
// never reach another.
class PlacementHandlersTest : public ::testing::Test {
protected:
    // The state is seeded before the login, so the session of acc-1 starts on complete data.
    PlacementHandlersTest() {
        RegisterGameHandlers(rpc);
        rpc.WithState([](ServerState& s) {
            s.documents["game_prototypes"] = Prototypes();
            s.documents["complete_park"] = Park();
            s.documents["footprints"] = {{"building_shop", {{"width", 2}, {"height", 3}}},
                                         {"enclosure_small", {{"width", 4}, {"height", 4}}}};
            // The 5 Fuel are the starting balance the bulldozer test counts down from.
            s.documents["accounts"]["acc-1"] = {
                {"record", {{"warehouse", Warehouse()}, {"balance", {{"balance_fuel", 5}}}}}};
            // This entry has to exist before ForAccount looks acc-2 up, because the result is
            // dereferenced without a check.
            s.documents["accounts"]["acc-2"] = {{"record", {{"warehouse", json::array()}}}};
            // An object only the other player owns.
            ParkStore other = *ParkStore::ForAccount("acc-2", s);
            // With the 2 x 3 footprint this shop covers x 3..4 and y 10..12 in the other park. The
            // accepted move of the own shop to (2, 12) covers x 2..3 and y 12..14 and so shares
            // cell (3, 12) with it, which only works because the two parks are separate.
            other.AddObject(*KindByCreateCommand("createBuilding"), {{"_id", "b00000000000000000000009"},
                                                                     {"cell_x", 3},
                                                                     {"cell_y", 10},
                                                                     {"building_id", "building_shop"}});
        });
        // gtest's ASSERT macros cannot be used in a constructor, so a failed login is reported
        // here and the test body still runs.
        EXPECT_EQ(session.LogIn("acc-1")["result"]["Auth"], 1);
    }

    json Call(const std::string& source, const std::string& method, const json& params) {
        return session.Call(source, method, params);
    }

    json Run(const json& entry) { return session.Run(entry); }

    // Returns a copy taken inside WithState, not a live view: call it again after each command
    // whose effect is to be checked.
    json Account() {
        json account;
        rpc.WithState([&](ServerState& s) {
            ParkStore store = *ParkStore::ForAccount("acc-1", s);
            account = {{"park", store.Park()},
                       {"warehouse", store.Warehouse()},
                       {"fuel", s.documents["accounts"]["acc-1"]["record"]["balance"]["balance_fuel"]}};
        });
        return account;
    }

    // Builds the entry shared by the update commands. The scale is text by default, and passing a
    // number gives the malformed case. Entries for enclosure objects need an enclosure_instance_id
    // added by the caller.
    static json Update(const std::string& command, const std::string& id, const std::string& prototype, int x,
                       int y, json scale = "1") {
        return {{"command_name", command}, {"prototype_id", prototype}, {"cell_x", x},   {"cell_y", y},
                {"rotation", 0},           {"instance_id", id},         {"scale", scale}};
    }

    // Has to stay declared above session, which is constructed from it, since members are
    // initialised in declaration order.
    RpcDispatcher rpc{ServerState{}};
    RpcSession session{rpc};
};

TEST_F(PlacementHandlersTest, UpdatesAreCheckedAgainstTheOwnPark) {
    // Enclosure2 covers x 14..17 and y 10..13, so (15, 11) lies inside it. The cell (8, 8) below
    // lies outside the first enclosure, which covers 10..13 both ways.
    json intoOther = Update("updateEnclosureObject", Trough, "eo_trough", 15, 11);
    intoOther["enclosure_instance_id"] = Enclosure2;
    json outside = Update("updateEnclosureObject", Trough, "eo_trough", 8, 8);
    outside["enclosure_instance_id"] = Enclosure;
    struct Case {
        const char* what;
        json entry;
        bool success;
    };
    // The refused entries come first, so they all meet the seeded park. At (9, 9) the shop would
    // cover x 9..10 and y 9..11 and hit the enclosure corner (10, 10); at (19, 5) it would cover x
    // 19..20, and column 20 is not open.
    const Case cases[] = {
        {"another player's object",
         Update("updateBuilding", "b00000000000000000000009", "building_shop", 3, 12), false},
        {"an unknown id", Update("updateBuilding", "b00000000000000000000008", "building_shop", 3, 12),
         false},
        {"the wrong kind", Update("updateDecoration", Shop, "building_shop", 3, 12), false},
        {"the wrong prototype", Update("updateBuilding", Shop, "deco_tree", 3, 12), false},
        {"onto an enclosure", Update("updateBuilding", Shop, "building_shop", 9, 9), false},
        {"into the locked part", Update("updateBuilding", Shop, "building_shop", 19, 5), false},
        {"scale as a number", Update("updateBuilding", Shop, "building_shop", 3, 12, 1), false},
        {"a trough outside its enclosure", outside, false},
        {"a free place", Update("updateBuilding", Shop, "building_shop", 2, 12), true},
        {"a trough into the other enclosure", intoOther, true},
    };
    for (const Case& c : cases) {
        const json result = Run(c.entry);
        EXPECT_EQ(result["success"], c.success) << c.what << ": " << result.dump();
    }
    const json account = Account();
    // The shop stands where the one accepted move put it, so none of the refused entries was
    // applied after all.
    EXPECT_EQ(account["park"]["Buildings"][0]["cell_x"], 2);
    EXPECT_EQ(account["park"]["Buildings"][0]["cell_y"], 12);
    // The trough keeps its place in the list and changes its owner and its cell together.
    EXPECT_EQ(account["park"]["enclosure_objects"][0]["enclosure_instance_id"], Enclosure2);
    EXPECT_EQ(account["park"]["enclosure_objects"][0]["cell_x"], 15);
}

// Older records hold whole-number ids; the client reads them as their text and sends that back.
TEST_F(PlacementHandlersTest, AnObjectWithAWholeNumberIdIsFoundByItsText) {
    // The integer is written straight into the park because the commands carry ids as text.
    rpc.WithState([](ServerState& s) {
        ParkStore store = *ParkStore::ForAccount("acc-1", s);
        store.Park()["decoration"].push_back(
            {{"_id", 900227}, {"cell_x", 7}, {"cell_y", 3}, {"decoration_id", "deco_tree"}});
    });
    // A neighbouring number has to miss, which shows that the whole text is compared.
    EXPECT_FALSE(Run(Update("updateDecoration", "900228", "deco_tree", 8, 3))["success"]);
    ASSERT_TRUE(Run(Update("updateDecoration", "900227", "deco_tree", 8, 3))["success"]);
    const json moved = Account()["park"]["decoration"].back();
    // The match by text must not rewrite the stored id: it stays an integer after the move.
    EXPECT_EQ(moved["_id"], 900227);
    EXPECT_EQ(moved["cell_x"], 8);
    EXPECT_TRUE(Run({{"command_name", "removeDecoration"},
                     {"instance_id", "900227"},
                     {"user_product_id", "w-tree"}})["success"]);
    // The seeded tree is what remains, so the removal by text took only the numbered one.
    EXPECT_EQ(Account()["park"]["decoration"].size(), 1u);
}

TEST_F(PlacementHandlersTest, AMovedEnclosureTakesItsContentsAlong) {
    // The enclosure goes from (10, 10) to (10, 2), an offset of 0 and -8. The trough gets the same
    // offset without a command of its own, from (11, 11) to (11, 3).
    EXPECT_TRUE(Run(Update("updateEnclosure", Enclosure, "enclosure_small", 10, 2))["success"]);
    const json account = Account();
    EXPECT_EQ(account["park"]["Enclosures"][0]["cell_y"], 2);
    EXPECT_EQ(account["park"]["enclosure_objects"][0]["cell_y"], 3);
    EXPECT_EQ(account["park"]["enclosure_objects"][0]["cell_x"], 11);
}

TEST_F(PlacementHandlersTest, ARemovalPutsTheObjectIntoTheStackTheClientNamed) {
    // The auto return type copies the value out of the temporary answer, so no reference to it
    // survives the call.
    auto remove = [&](const std::string& command, const std::string& id, const std::string& stack) {
        return Run({{"command_name", command}, {"instance_id", id}, {"user_product_id", stack}})["success"];
    };
    EXPECT_EQ(remove("removeDecoration", Tree, "w-stone"), false) << "a stack of another product";
    EXPECT_EQ(remove("removeDecoration", Tree, "not-an-id"), false) << "neither a stack nor a client-made id";
    EXPECT_EQ(remove("removeDecoration", "b00000000000000000000009", "w-tree"), false) << "not the player's";
    // All three refusals have to leave the tree standing; a handler that erased it before checking
    // the stack would fail here.
    EXPECT_EQ(Account()["park"]["decoration"].size(), 1u);

    EXPECT_EQ(remove("removeDecoration", Tree, "w-tree"), true);
    // w-path already holds this product, yet the tile must go to the id the client sent, so a new
    // stack appears beside it.
    EXPECT_EQ(remove("removeGround", Tile, FreshStack), true);
    const json account = Account();
    EXPECT_TRUE(account["park"]["decoration"].empty());
    EXPECT_TRUE(account["park"]["Grounds"].empty());
    // The empty stack is reused: its count rises from 0 to 1.
    EXPECT_EQ(account["warehouse"][0]["count"], 1);
    EXPECT_EQ(account["warehouse"].back()["_id"], FreshStack);
    EXPECT_EQ(account["warehouse"].back()["product_id"], "product_ground_path");
    EXPECT_EQ(account["warehouse"].back()["count"], 1);
}

// A stored animal's new stack keeps what the client's stack keeps of it: freeing or selling it later
// is worth its level.
TEST_F(PlacementHandlersTest, AStoredAnimalsNewStackKeepsItsLevelYouthOrCooldown) {
    constexpr std::int64_t Now = 1'800'000'000;
    // Registers the placement handlers after the fixture's registration, now with a fixed clock,
    // so the remaining seconds are exact: a cooldown ending at Now + 600 leaves 600.
    RegisterPlacementHandlers(rpc, [] { return Now; });
    const json adult = {{"animal_id", "animal_stego"},
                        {"enclosure_instance_id", Enclosure},
                        {"level", 3},
                        {"shiny", false},
                        {"adult_time", nullptr},
                        {"breeding_cooldown", nullptr},
                        {"completion_time", nullptr}};
    // Overwrites the given fields on a copy, so each case starts again from the same grown animal
    // of level 3.
    const auto with = [&adult](json fields) {
        json animal = adult;
        animal.update(fields);
        return animal;
    };
    struct Case {
        const char* what;
        json animal;
        json info; // null: a stack without info
    };
    // Info appears as soon as something sets the animal apart: a level above 1, shiny, a running
    // cooldown or youth. A plain grown animal of level 1 gets none, even with a cooldown 5 seconds
    // past. A frozen one stores just the eisprinz mark, although its level is 3. End times may be
    // text or numbers and are turned into seconds left.
    const Case cases[] = {
        {"a grown animal of level 3",
         adult,
         {{"type", "AnimalUserProductInfo"}, {"level", 3}, {"shiny", false}}},
        {"a grown animal of level 1", with({{"level", 1}}), nullptr},
        {"a cooling one, its cooldown's time as text",
         with({{"breeding_cooldown", std::to_string(Now + 600)}, {"shiny", true}}),
         {{"type", "AnimalUserProductInfo"}, {"level", 3}, {"shiny", true}, {"breeding_cooldown_left", 600}}},
        {"a cooldown that has passed", with({{"breeding_cooldown", Now - 5}, {"level", 1}}), nullptr},
        {"a baby",
         with({{"adult_time", Now + 90}, {"level", 1}}),
         {{"type", "AnimalUserProductInfo"},
          {"level", 1},
          {"shiny", false},
          {"is_baby", true},
          {"adult_time_left", 90}}},
        {"a frozen one",
         with({{"completion_time", Now + 7}}),
         {{"type", "AnimalUserProductInfo"}, {"eisprinz", true}}},
    };
    int made = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One digit completes each id to its full length, so the table can hold ten cases at most.
        // The counter is raised only in the next statement, which gives the animal and its stack
        // the same digit.
        const std::string id = "a0000000000000000000000" + std::to_string(made);
        const std::string stack = "0123456789abcdef0123450" + std::to_string(made++);
        rpc.WithState([&](ServerState& s) {
            json animal = c.animal;
            animal["_id"] = id;
            ParkStore::ForAccount("acc-1", s)->Park()["Animals"].push_back(animal);
        });
        const json removed = Run({{"command_name", "collectAnimalFromEnclosure"},
                                  {"instance_id", id},
                                  {"user_product_id", stack}});
        ASSERT_TRUE(removed["success"]) << removed.dump();
        // Each case opens a new stack at the end, behind those of the cases before it; the check
        // of the id makes sure it is the right one.
        const json stored = Account()["warehouse"].back();
        ASSERT_EQ(stored["_id"], stack);
        EXPECT_EQ(stored["product_id"], "product_animal_stego");
        // A missing info field reads as null here and so equals the null of the cases that expect
        // none.
        EXPECT_EQ(stored.value("info", json()), c.info);
    }
}

TEST_F(PlacementHandlersTest, BulldozerCommandsPayFuelFirst) {
    struct Case {
        const char* what;
        json entry;
        bool charged;
        int errorReason; // 0: none
    };
    // nlohmann turns a list of pairs that begin with a string into an object, so deco_list maps
    // the instance id to the stack that takes it. An empty list has to be written as
    // json::object() to be an object too.
    const json removeTree = {{"command_name", "removeMultiple"},
                             {"price_payed", 1},
                             {"deco_list", {{Tree, "w-tree"}}},
                             {"ground_list", json::object()}};
    json unknownDeco = removeTree;
    // Shop is an own object but a building, so the whole command fails and nothing is charged.
    unknownDeco["deco_list"] = {{Shop, "w-tree"}};
    json tooCheap = removeTree;
    tooCheap["price_payed"] = 0;
    // The order matters: the tree can be removed once, so the two refused removals have to come
    // before the accepted one. Reason 3 stands for a price of 9 against a balance of 5, reason 4
    // for a price of 0 that is below what is due.
    const Case cases[] = {
        {"more than the balance", {{"command_name", "moveMultiple"}, {"price_payed", 9}}, false, 3},
        {"nothing paid", {{"command_name", "moveMultiple"}, {"price_payed", 0}}, false, 4},
        {"a building is no decoration", unknownDeco, false, 0},
        {"less than one Fuel per decoration", tooCheap, false, 4},
        {"moving two", {{"command_name", "moveMultiple"}, {"price_payed", 2}}, true, 0},
        {"removing the tree", removeTree, true, 0},
    };
    std::int64_t fuel = 5;
    for (const Case& c : cases) {
        const json result = Run(c.entry);
        // Cases with a reason are checked by that reason; the fuel check below shows that they
        // cost nothing.
        if (c.errorReason != 0) {
            EXPECT_EQ(result["data"]["error_reason"], c.errorReason) << c.what << ": " << result.dump();
        } else {
            EXPECT_EQ(result["success"], c.charged) << c.what << ": " << result.dump();
        }
        if (c.charged) {
            // The expected balance runs on through the table: 5 until the two are moved, then 3,
            // then 2 after the tree.
            fuel -= c.entry["price_payed"].get<std::int64_t>();
        }
        EXPECT_EQ(Account()["fuel"], fuel) << c.what;
    }
    const json account = Account();
    EXPECT_TRUE(account["park"]["decoration"].empty());
    EXPECT_EQ(account["warehouse"][0]["count"], 1);
}

TEST_F(PlacementHandlersTest, AReplacedTileKeepsItsIdAndSwapsTheItems) {
    // The two materials give different XP, 4 and 3, so the final total tells which placement was
    // paid.
    rpc.WithState([](ServerState& s) {
        s.documents["products"] =
            json::array({{{"_id", "product_ground_stone"}, {"construction_info", {{"placement_xp", 4}}}},
                         {{"_id", "product_ground_path"}, {"construction_info", {{"placement_xp", 3}}}}});
        s.documents["accounts"]["acc-1"]["record"]["current_xp"] = 20;
    });
    // stack is where the new tile comes from, back is where the old one goes.
    auto replace = [&](const std::string& prototype, const std::string& stack, const std::string& back) {
        return Run({{"command_name", "replaceGround"},
                    {"instance_id", Tile},
                    {"prototype_id", prototype},
                    {"user_product_id", stack},
                    {"remove_user_product_id", back}})["success"];
    };
    // The tile is still a path through all four refusals, so each fails for the reason named
    // beside it.
    EXPECT_EQ(replace("ground_path", "w-path", "w-path"), false) << "the same material";
    EXPECT_EQ(replace("ground_stone", "w-empty-stone", "w-path"), false) << "an empty stack";
    EXPECT_EQ(replace("ground_stone", "w-path", "w-path"), false) << "a stack of another product";
    EXPECT_EQ(replace("ground_stone", "w-stone", "w-stone"), false) << "the old tile into the wrong stack";
    EXPECT_EQ(replace("ground_stone", "w-stone", "w-path"), true);
    const json account = Account();
    EXPECT_EQ(account["park"]["Grounds"][0]["_id"], Tile);
    EXPECT_EQ(account["park"]["Grounds"][0]["ground_id"], "ground_stone");
    // One stone left its stack, 2 to 1, and the old path tile joined the other, 1 to 2.
    EXPECT_EQ(account["warehouse"][1]["count"], 1);
    EXPECT_EQ(account["warehouse"][2]["count"], 2);
    // Back to a path from a stack of tiles placed before: only the new stone counted.
    EXPECT_EQ(replace("ground_path", "w-path", "w-stone"), true);
    json statistics;
    rpc.WithState(
        [&](ServerState& s) { statistics = s.documents["accounts"]["acc-1"]["record"]["statistics"]; });
    // The comparison covers the whole object, so a ground_path_built entry from the way back would
    // fail it.
    EXPECT_EQ(statistics, json({{"ground_stone_built", 1}}));
    // Likewise only the new stone earned its placement XP.
    rpc.WithState(
        [](ServerState& s) { EXPECT_EQ(s.documents["accounts"]["acc-1"]["record"]["current_xp"], 24); });
}

TEST_F(PlacementHandlersTest, TheEntranceLinkIsStoredOnOwnBuildingsAndEnclosuresOnly) {
    // connected is taken as json, not bool, so that a text can be sent as well.
    auto link = [&](const std::string& id, json connected) {
        return Run(
            {{"command_name", "pathConnectionChanged"}, {"instance_id", id}, {"connected", connected}});
    };
    EXPECT_EQ(link(Tile, true)["success"], false) << "a path tile has no entrance link";
    EXPECT_EQ(link("b00000000000000000000009", true)["success"], false) << "another player's building";
    EXPECT_EQ(link(Shop, "yes")["success"], false) << "not a boolean";
    // The refused "yes" must not leave the key behind, not even as false.
    EXPECT_FALSE(Account()["park"]["Buildings"][0].contains("connected_to_entrance"));

    EXPECT_EQ(link(Shop, true)["success"], true);
    EXPECT_EQ(link(Enclosure2, true)["success"], true);
    EXPECT_EQ(link(Enclosure2, false)["success"], true);
    const json park = Account()["park"];
    EXPECT_EQ(park["Buildings"][0]["connected_to_entrance"], true);
    // Unlinking stores false and keeps the key, whereas the enclosure that was never linked has no
    // key at all.
    EXPECT_EQ(park["Enclosures"][1]["connected_to_entrance"], false);
    EXPECT_FALSE(park["Enclosures"][0].contains("connected_to_entrance"));
}

} // namespace
} // namespace mirelon::localserver
