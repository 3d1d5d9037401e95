/*
 * Builds a small server state by hand, logs a session in and sends batch commands that place or
 * sell things, to check the rules the server applies to them. A test sends an entry through the
 * session and dispatcher, looks at the reply, and then reads the account back through ParkStore to
 * see what was stored, taken or credited. The prototypes, starting park, warehouse and product
 * catalogue refer to one another by id, so a change to one of them can break cases that name
 * another. Several tests rewrite parts of the state before a command, and some cases build on what
 * earlier cases of the same test placed.
 */
#include "localserver/ParkStore.h"
#include "localserver/RpcDispatcher.h"
#include "localserver/RpcSession.h"
#include "localserver/handlers/GameHandlers.h"
#include "platform/codec/Codec.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::localserver {
namespace {

using nlohmann::json;

// Both ids have the 24 lower-case hexadecimal characters the server asks of a new object's id, so
// the cases that reuse them fail as "already in use" and not for their form.
constexpr const char* Enclosure = "e00000000000000000000001";
constexpr const char* Shop = "b00000000000000000000001";

// A park whose open part is x 0..19 and y 0..19 (the second extension is not owned), with a 2 x 3
// shop at (0, 0) and a 4 x 4 enclosure at (10, 10).
json Prototypes() {
    // The extensions meet at x 20: ext_a ends with column 19 and ext_b covers x 20..29, so a
    // placement at x 20 is inside the map but in ground the player does not own. The animals'
    // allowed_enclosure_type must keep matching or missing the enclosure's "grass", because the
    // refusal cases for animals depend on it.
    return {
        {"parks",
         {{{"_id", {{"$oid", "park_test"}}},
           {"extensions",
            {{{"_id", "ext_a"},
              {"cell_x", 0},
              {"cell_y", 0},
              {"width", 20},
              {"height", 20},
              {"initially_unlocked", true}},
             {{"_id", "ext_b"},
              {"cell_x", 20},
              {"cell_y", 0},
              {"width", 10},
              {"height", 20},
              {"initially_unlocked", false}}}}}}},
        {"buildings", {{{"_id", "building_shop"}, {"construction_time", 120}}}},
        {"grounds", {{{"_id", "ground_path"}}}},
        {"decorations", {{{"_id", "deco_tree"}}}},
        {"enclosures", {{{"_id", "enclosure_small"}, {"type", "grass"}}}},
        {"enclosure_objects", {{{"_id", "eo_trough"}}}},
        {"enclosure_decos", {{{"_id", "ed_rock"}}}},
        {"animals",
         {{{"_id", "animal_rex"}, {"allowed_enclosure_type", "grass"}, {"needed_space", 2}, {"max_mates", 2}},
          {{"_id", "animal_ray"}, {"allowed_enclosure_type", "grass"}, {"needed_space", 2}, {"max_mates", 2}},
          {{"_id", "animal_fish"}, {"allowed_enclosure_type", "water"}, {"max_mates", 2}}}}};
}

// The shop's _id is a plain string while the template's and the enclosure's are wrapped in "$oid",
// so lookups have to accept both forms. The list of unlocked extensions is empty: ext_a is open
// through its initially_unlocked flag alone. There are no lists of grounds, decorations or
// animals, so the first placement of such a kind has to create its list.
json Park() {
    return {{"template_id", {{"$oid", "park_test"}}},
            {"unlocked_extensions", json::array()},
            {"Buildings", {{{"_id", Shop}, {"cell_x", 0}, {"cell_y", 0}, {"building_id", "building_shop"}}}},
            {"Enclosures",
             {{{"_id", {{"$oid", Enclosure}}},
               {"cell_x", 10},
               {"cell_y", 10},
               {"enclosure_id", "enclosure_small"},
               {"Space", 10}}}}};
}

// Tests reach some stacks by position: 0 is w-path, 4 is w-trough and 9 is w-gold-tree. Add new
// stacks at the end, since one put in between would shift those indexes. Two stacks hold the same
// shop product and differ in the "completed" info, which decides whether the building still has to
// be constructed.
json Warehouse() {
    return json::array({
        {{"_id", "w-path"}, {"product_id", "product_ground_path"}, {"count", 3}, {"xp_count", 1}},
        {{"_id", "w-shop"}, {"product_id", "product_building_shop"}, {"count", 1}},
        {{"_id", "w-shop-done"},
         {"product_id", "product_building_shop"},
         {"count", 1},
         {"info", {{"completed", true}}}},
        {{"_id", "w-empty"}, {"product_id", "product_ground_path"}, {"count", 0}},
        {{"_id", "w-trough"}, {"product_id", "product_eo_trough"}, {"count", 2}},
        {{"_id", "w-rex"}, {"product_id", "product_rex_green"}, {"count", 1}},
        {{"_id", "w-rex-plain"}, {"product_id", "product_animal_rex"}, {"count", 9}},
        {{"_id", "w-ray"}, {"product_id", "product_animal_ray"}, {"count", 9}},
        {{"_id", "w-fish"}, {"product_id", "product_animal_fish"}, {"count", 9}},
        {{"_id", "w-gold-tree"}, {"product_id", "product_deco_tree_gold"}, {"count", 1}},
        {{"_id", "w-unlisted"}, {"product_id", "product_deco_unlisted"}, {"count", 1}},
    });
}

// A product without a variant gets no variant_id key at all, rather than an empty one. That is how
// the plain animal's product is told from the product of one of its variants.
json Made(const std::string& id, const std::string& object, const std::string& variant = "") {
    json info = {{"object_id", object}};
    if (!variant.empty()) {
        info["variant_id"] = variant;
    }
    return {{"_id", id}, {"construction_info", info}};
}

// What the warehouse's products make. "product_deco_tree_gold" is a second product of the tree.
json Catalogue() {
    // The order matters here too: index 0 is the path, 2 the trough and 7 the golden tree, and
    // tests address them by these numbers. product_deco_unlisted has a warehouse stack but no
    // entry here, which the case of a product missing from the catalogue needs.
    json products = json::array(
        {Made("product_ground_path", "ground_path"), Made("product_building_shop", "building_shop"),
         Made("product_eo_trough", "eo_trough"), Made("product_rex_green", "animal_rex", "rex_green"),
         Made("product_animal_rex", "animal_rex"), Made("product_animal_ray", "animal_ray"),
         Made("product_animal_fish", "animal_fish"), Made("product_deco_tree_gold", "deco_tree")});
    // The path sells for 7 a unit. The trough gets a shop_info without a price, so that selling it
    // reaches the "has no sell price" refusal.
    products[0]["shop_info"] = {{"sell_price", 7}};
    products[2]["shop_info"] = json::object();
    return products;
}

// Placements driven through the dispatcher's batch, in a session logged in to "acc-1".
class ParkObjectHandlersTest : public ::testing::Test {
protected:
    // The handlers are registered and the state is filled before the login, because the login is
    // itself a call through the dispatcher. acc-1 gets a warehouse and a balance but no park of
    // its own; complete_park is the park a new player starts from.
    ParkObjectHandlersTest() {
        RegisterGameHandlers(rpc);
        rpc.WithState([](ServerState& s) {
            s.documents["game_prototypes"] = Prototypes();
            s.documents["complete_park"] = Park();
            s.documents["footprints"] = {{"building_shop", {{"width", 2}, {"height", 3}}},
                                         {"enclosure_small", {{"width", 4}, {"height", 4}}}};
            s.documents["accounts"]["acc-1"] = {
                {"record", {{"warehouse", Warehouse()}, {"balance", {{"balance_default", 100}}}}}};
            s.documents["products"] = Catalogue();
        });
        // A fatal assertion cannot be used in a constructor, so a failed login is only recorded
        // here and the test body still runs.
        EXPECT_EQ(session.LogIn("acc-1")["result"]["Auth"], 1);
    }

    json Call(const std::string& source, const std::string& method, const json& params) {
        return session.Call(source, method, params);
    }

    // Sends one command and returns its own result: "success" tells whether it was carried out,
    // and a refused one carries "data" with a code and a message.
    json Run(const json& entry) { return session.Run(entry); }

    // What the account's park and warehouse hold now.
    json Account() {
        // The result is built from copies, so a snapshot taken before a command stays as it was
        // and can be compared with a later one. ForAccount's result is dereferenced without a
        // check, which relies on acc-1 being in the state.
        json account;
        rpc.WithState([&](ServerState& s) {
            ParkStore store = *ParkStore::ForAccount("acc-1", s);
            account = {{"park", store.Park()},
                       {"warehouse", store.Warehouse()},
                       {"balance", store.Record()["balance"]}};
        });
        return account;
    }

    // Builds an entry with the fields the placement commands share. Commands that place into an
    // enclosure also need enclosure_instance_id, and animals a gender and, for a variant,
    // variant_id; the tests add these to the returned object. The stack argument is the _id of a
    // warehouse stack, not a product id.
    static json Entry(const std::string& command, const std::string& prototype, int x, int y,
                      const std::string& stack, const std::string& id) {
        return {{"command_name", command},
                {"prototype_id", prototype},
                {"cell_x", x},
                {"cell_y", y},
                {"cell_z", 0},
                {"scale", 1},
                {"rotation", 0},
                {"forced_id", id},
                {"construction_id", nullptr},
                {"user_product_id", stack},
                {"client_time", 1800000000}};
    }

    // The session is constructed from the dispatcher, and members are initialised in the order
    // they are declared, so rpc has to stay above session. The state starts empty here and is
    // filled in the constructor's body.
    RpcDispatcher rpc{ServerState{}};
    RpcSession session{rpc};
};

TEST_F(ParkObjectHandlersTest, AGoodPlacementIsStoredAndTakesOneItem) {
    const json result = Run(Entry("createGround", "ground_path", 5, 5, "w-path", "0123456789abcdef01234567"));
    EXPECT_TRUE(result["success"]) << result.dump();
    EXPECT_EQ(result["created_object_id"], "0123456789abcdef01234567");

    const json account = Account();
    ASSERT_EQ(account["park"]["Grounds"].size(), 1u);
    const json& record = account["park"]["Grounds"][0];
    EXPECT_EQ(record["_id"], "0123456789abcdef01234567");
    EXPECT_EQ(record["ground_id"], "ground_path");
    EXPECT_EQ(record["cell_x"], 5);
    // One unit is taken, 3 to 2, and the units that still count as new go down with it, 1 to 0. A
    // second path from this stack would therefore no longer count as new.
    EXPECT_EQ(account["warehouse"][0]["count"], 2);
    EXPECT_EQ(account["warehouse"][0]["xp_count"], 0);

    // The same cell is taken now, whatever the kind placed onto it.
    const json again =
        Run(Entry("createDecoration", "deco_tree", 5, 5, "w-path", "0123456789abcdef01234568"));
    EXPECT_FALSE(again["success"]);
}

// A placement from an item that still counted as new raises the "_built" keys the client raises
// with it; one from an item placed before raises none.
TEST_F(ParkObjectHandlersTest, ANewItemPlacedCountsTheClientsBuiltStatistics) {
    // The prototypes get the type fields from which the more specific statistics keys are made.
    // Their spelling is mixed on purpose of the check: "STORE" has to come out as
    // building_type_store_built, and "Grass" has to count under the same "grass" keys as the
    // lower-case form.
    rpc.WithState([](ServerState& s) {
        json& prototypes = s.documents["game_prototypes"];
        prototypes["decorations"][0]["subtype"] = 2;
        prototypes["buildings"][0]["building_type"] = "STORE";
        prototypes["enclosure_objects"][0]["Type"] = "Feeding";
        prototypes["enclosure_objects"][0]["allowed_enclosure_type"] = "grass";
        prototypes["enclosure_decos"][0]["allowed_enclosure_type"] = "Grass";
        s.documents["products"].push_back(Made("product_ed_rock", "ed_rock"));
        json& warehouse = s.documents["accounts"]["acc-1"]["record"]["warehouse"];
        for (json& stack : warehouse) {
            const std::string id = stack["_id"];
            // Units count as new while xp_count is above 0. w-shop-done gets 0 and so is the one
            // stack whose placement must count nothing, although the same building from w-shop
            // does count.
            stack["xp_count"] = id == "w-shop-done" ? 0 : 1;
            if (id == "w-ray") {
                // This flag in the stack's info is what adds the three animal_frozen keys to the
                // usual ones for the ray.
                stack["info"] = {{"eisprinz", true}};
            }
        }
        warehouse.push_back(
            {{"_id", "w-rock"}, {"product_id", "product_ed_rock"}, {"count", 1}, {"xp_count", 1}});
    });
    struct Case {
        const char* command;
        const char* prototype;
        const char* stack;
        int x;
        int y;
        std::vector<std::string> keys; // empty: nothing counted
    };
    // The cases fill one park in turn, so their cells must not meet. The shop at (1, 5) covers x
    // 1..2 and y 5..7, clear of the path at (5, 5) and the tree at (6, 6); the one at (15, 1)
    // covers x 15..16 and y 1..3. The contents of the enclosure stay within its x 10..13 and y
    // 10..13.
    const Case cases[] = {
        {"createGround", "ground_path", "w-path", 5, 5, {"ground_path_built", "ground_built"}},
        {"createDecoration",
         "deco_tree",
         "w-gold-tree",
         6,
         6,
         {"deco_tree_built", "decoration_tree_built", "decoration_built"}},
        {"createBuilding",
         "building_shop",
         "w-shop",
         1,
         5,
         {"building_shop_built", "building_type_store_built", "building_built"}},
        {"createBuilding", "building_shop", "w-shop-done", 15, 1, {}},
        {"createEnclosureObject",
         "eo_trough",
         "w-trough",
         10,
         11,
         {"eo_trough_built", "enclosure_object_feeding_built", "enclosure_object_grass_built",
          "enclosure_object_grass_feeding_built", "enclosure_object_built"}},
        {"createEnclosureDeco",
         "ed_rock",
         "w-rock",
         13,
         13,
         {"ed_rock_built", "enclosure_deco_grass_built", "enclosure_deco_built"}},
        {"createAnimalInEnclosure",
         "animal_ray",
         "w-ray",
         12,
         12,
         {"animal_ray_built", "animal_grass_built", "animal_built", "animal_frozen_animal_ray_built",
          "animal_frozen_grass_built", "animal_frozen_built"}},
    };
    int made = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " from " + c.stack);
        char id[25];
        // The fixed letters and the two digits make the 24 characters an id needs, and the last
        // place of the buffer holds the terminating zero. The counter keeps the ids apart, as an
        // id already in the park is refused.
        std::snprintf(id, sizeof(id), "eeeeeeeeeeeeeeeeeeeeee%02d", ++made);
        // Ground, decorations and buildings stand in the open park; the other commands need the
        // enclosure they place into. The gender is sent with objects and decorations as well, and
        // those entries must still be accepted.
        const bool inside = std::string(c.command) != "createGround" &&
                            std::string(c.command) != "createDecoration" &&
                            std::string(c.command) != "createBuilding";
        json entry = Entry(c.command, c.prototype, c.x, c.y, c.stack, id);
        if (inside) {
            entry["enclosure_instance_id"] = Enclosure;
            entry["gender"] = "female";
        }
        json before;
        rpc.WithState([&](ServerState& s) {
            // The statistics may not exist before the first counted placement, so a missing entry
            // is read as an empty object to which the expected counts can be added.
            before = ParkStore::ForAccount("acc-1", s)->Record().value("statistics", json::object());
        });
        const json reply = Run(entry);
        ASSERT_TRUE(reply["success"]) << reply.dump();
        json after;
        rpc.WithState(
            [&](ServerState& s) { after = ParkStore::ForAccount("acc-1", s)->Record()["statistics"]; });
        // The expected statistics are the earlier ones with 1 added for each key of the case.
        // Comparing the whole object also catches a key that was raised but is not listed, and for
        // a case without keys it shows that nothing was counted.
        json expected = before;
        for (const std::string& key : c.keys) {
            expected[key] = expected.value(key, 0) + 1;
        }
        EXPECT_EQ(after.is_null() ? json::object() : after, expected);
    }
}

// An item that still counted as new earns its product's placement XP, as the client grants it.
TEST_F(ParkObjectHandlersTest, ANewItemPlacedEarnsItsProductsPlacementXp) {
    struct Case {
        const char* name;
        int xpCount;
        bool topLevel;
        double xp;
    };
    // The golden tree's product is worth 10 XP, so a new one raises 160.5 to 170.5 and the
    // fraction has to survive. With xp_count 0, or with MaxLevelReached set, the XP must stay at
    // 160.5.
    const Case cases[] = {
        {"a new item", 1, false, 170.5},
        {"an item placed before", 0, false, 160.5},
        {"a new item at the top level", 1, true, 160.5},
    };
    int made = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same XP and a refilled stack, so its result does not depend on
        // the case before. Index 7 of the products and index 9 of the warehouse are the golden
        // tree and its stack.
        rpc.WithState([&](ServerState& s) {
            s.documents["products"][7]["construction_info"]["placement_xp"] = 10;
            json& record = s.documents["accounts"]["acc-1"]["record"];
            record["current_xp"] = 160.5;
            record["MaxLevelReached"] = c.topLevel;
            record["warehouse"][9]["count"] = 1;
            record["warehouse"][9]["xp_count"] = c.xpCount;
        });
        char id[25];
        std::snprintf(id, sizeof(id), "dddddddddddddddddddddd%02d", ++made);
        // The trees of earlier cases stay in the park, so each one goes to its own column: x 2, 4
        // and 6 on row 8.
        const json reply = Run(Entry("createDecoration", "deco_tree", 2 * made, 8, "w-gold-tree", id));
        ASSERT_TRUE(reply["success"]) << reply.dump();
        rpc.WithState([&](ServerState& s) {
            EXPECT_EQ(ParkStore::ForAccount("acc-1", s)->Record()["current_xp"], c.xp);
        });
    }
}

// A water hole, toy or lair placed new comes with the constant's charges at factor 1, so its first
// use is answered; a trough, or an object placed before, comes empty.
TEST_F(ParkObjectHandlersTest, ANewObjectThatServesANeedComesCharged) {
    struct Case {
        // A JSON value, because a prototype's Type can be a name or a number and both forms have
        // to be understood.
        json type;
        int xpCount;
        bool charged;
    };
    const Case cases[] = {{"Drinking", 1, true},
                          {2, 1, true},
                          {"Lair", 1, true},
                          {"Feeding", 1, false},
                          {"Drinking", 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type.dump() + " xp_count " + std::to_string(c.xpCount));
        rpc.WithState([&](ServerState& s) {
            // The constant is given as text while the check below compares with the number 3, so
            // the server has to convert it before it stores the charges.
            s.documents["constants"] = {{"enclosure_object_charge_gain", "3"}};
            s.documents["game_prototypes"]["enclosure_objects"][0]["Type"] = c.type;
            // Emptying the list lets every case use the same id and the same cell again; otherwise
            // the second case would be refused for both.
            ParkStore::ForAccount("acc-1", s)->Park()["enclosure_objects"] = json::array();
            json& warehouse = s.documents["accounts"]["acc-1"]["record"]["warehouse"];
            warehouse[4]["count"] = 1;
            warehouse[4]["xp_count"] = c.xpCount;
        });
        json entry =
            Entry("createEnclosureObject", "eo_trough", 10, 10, "w-trough", "dddddddddddddddddddddd01");
        entry["enclosure_instance_id"] = Enclosure;
        const json reply = Run(entry);
        ASSERT_TRUE(reply["success"]) << reply.dump();
        const json placed = Account()["park"]["enclosure_objects"].back();
        if (c.charged) {
            EXPECT_EQ(placed["Charges"], 3);
            EXPECT_EQ(placed["xp_factor"], 1);
        } else {
            EXPECT_FALSE(placed.contains("Charges")) << placed.dump();
        }
    }
}

// Each case spoils one thing in an entry that would otherwise be accepted, and looks for a part of
// the message that names the rule. Without that, a case could pass because a different rule
// refused it.
TEST_F(ParkObjectHandlersTest, RefusedPlacementsChangeNothing) {
    const std::string fresh = "aaaaaaaaaaaaaaaaaaaaaaaa";
    const struct {
        const char* what;
        std::function<void(json&)> change;
        const char* reason;
    } cases[] = {
        {"unknown prototype", [](json& e) { e["prototype_id"] = "ground_lava"; }, "unknown prototype"},
        {"prototype of another kind", [](json& e) { e["prototype_id"] = "building_shop"; },
         "unknown prototype"},
        {"upper-case id", [](json& e) { e["forced_id"] = "AAAAAAAAAAAAAAAAAAAAAAAA"; }, "24 lower-case"},
        {"short id", [](json& e) { e["forced_id"] = "abc"; }, "24 lower-case"},
        {"id of a placed object", [](json& e) { e["forced_id"] = Shop; }, "already in use"},
        {"id of a placed object in $oid form", [](json& e) { e["forced_id"] = Enclosure; }, "already in use"},
        {"unknown stack", [](json& e) { e["user_product_id"] = "w-none"; }, "no warehouse stack"},
        {"empty stack", [](json& e) { e["user_product_id"] = "w-empty"; }, "is empty"},
        {"stack of another product", [](json& e) { e["user_product_id"] = "w-shop"; }, "does not hold"},
        {"cell of the shop's footprint", [](json& e) { e["cell_x"] = 1, e["cell_y"] = 2; }, "taken by"},
        {"cell of the enclosure", [](json& e) { e["cell_x"] = 13, e["cell_y"] = 13; }, "taken by"},
        {"extension not owned", [](json& e) { e["cell_x"] = 20; }, "not in an unlocked part"},
        {"outside the map", [](json& e) { e["cell_x"] = -1; }, "not in an unlocked part"},
        {"far outside the map", [](json& e) { e["cell_y"] = 2147483647; }, "not in an unlocked part"},
    };
    // One snapshot serves the whole loop, since no case may change anything. For the same reason
    // the id and the stack can be used again in each case.
    const json before = Account();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        json entry = Entry("createGround", "ground_path", 5, 5, "w-path", fresh);
        c.change(entry);
        const json result = Run(entry);
        EXPECT_FALSE(result["success"]);
        EXPECT_NE(result["data"]["message"].get<std::string>().find(c.reason), std::string::npos)
            << result["data"].dump();
        EXPECT_EQ(Account(), before);
    }
}

// A stack is matched by the object its product makes, not by the product's name.
TEST_F(ParkObjectHandlersTest, AStackPlacesTheObjectItsProductMakes) {
    struct Case {
        const char* what;
        const char* command;
        const char* prototype;
        const char* variant;
        const char* stack;
        const char* refusal; // empty: placed
    };
    // The first case places a tree on (5, 5), and the two decoration cases after it aim at the
    // same cell. They still expect the message about the stack, so the stack has to be checked
    // before the cell.
    const Case cases[] = {
        {"a second product of the same object", "createDecoration", "deco_tree", "", "w-gold-tree", ""},
        {"a stack of another object", "createDecoration", "deco_tree", "", "w-path",
         "does not hold deco_tree"},
        {"a product missing from the catalogue", "createDecoration", "deco_tree", "", "w-unlisted",
         "holds product \"product_deco_unlisted\", which is not in the catalogue"},
        {"the plain animal asked for as a variant", "createAnimalInEnclosure", "animal_rex", "rex_green",
         "w-rex-plain", "does not hold animal_rex (rex_green)"},
        {"a variant's stack asked for as the plain animal", "createAnimalInEnclosure", "animal_rex", "",
         "w-rex", "does not hold animal_rex"},
    };
    int made = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        char id[25];
        std::snprintf(id, sizeof(id), "ffffffffffffffffffffff%02d", ++made);
        const bool animal = std::string(c.command) == "createAnimalInEnclosure";
        json entry = Entry(c.command, c.prototype, animal ? 11 : 5, animal ? 11 : 5, c.stack, id);
        if (animal) {
            entry["enclosure_instance_id"] = Enclosure;
            entry["gender"] = "male";
            // The plain animal is asked for by leaving the key out, not by sending an empty
            // variant.
            if (*c.variant != '\0') {
                entry["variant_id"] = c.variant;
            }
        }
        const json before = Account();
        const json reply = Run(entry);
        if (*c.refusal == '\0') {
            EXPECT_TRUE(reply["success"]) << reply.dump();
            EXPECT_EQ(Account()["park"]["decoration"].back()["decoration_id"], c.prototype);
        } else {
            EXPECT_FALSE(reply["success"]);
            EXPECT_NE(reply["data"]["message"].get<std::string>().find(c.refusal), std::string::npos)
                << reply["data"].dump();
            EXPECT_EQ(Account(), before);
        }
    }
    const json warehouse = Account()["warehouse"];
    // The stack is looked up by id after the loop. A used-up stack stays in the warehouse with
    // count 0 and is not removed.
    const auto gold = std::find_if(warehouse.begin(), warehouse.end(),
                                   [](const json& stack) { return stack["_id"] == "w-gold-tree"; });
    ASSERT_NE(gold, warehouse.end());
    EXPECT_EQ((*gold)["count"], 0) << "the placed decoration came from its own stack";
}

TEST_F(ParkObjectHandlersTest, MalformedEntriesFailWithInvalidParams) {
    const json before = Account();
    // An entry that cannot be read gets the InvalidParams code, where a readable entry that breaks
    // a rule gets a message about that rule. Each key is tried twice, once missing and once as an
    // array.
    for (const char* key : {"prototype_id", "cell_x", "rotation", "forced_id", "user_product_id"}) {
        SCOPED_TRACE(key);
        json missing = Entry("createGround", "ground_path", 5, 5, "w-path", "aaaaaaaaaaaaaaaaaaaaaaaa");
        missing.erase(key);
        EXPECT_EQ(Run(missing)["data"]["code"], RpcFault::InvalidParams);
        json wrongType = Entry("createGround", "ground_path", 5, 5, "w-path", "aaaaaaaaaaaaaaaaaaaaaaaa");
        wrongType[key] = json::array();
        EXPECT_EQ(Run(wrongType)["data"]["code"], RpcFault::InvalidParams);
    }
    json huge = Entry("createGround", "ground_path", 5, 5, "w-path", "aaaaaaaaaaaaaaaaaaaaaaaa");
    // This is 2 to the power of 32, one more than 32 bits can hold. Cut down to 32 bits it would
    // become 0, and (0, 5) is a free cell in the open part, so a careless conversion would place
    // the path there.
    huge["cell_x"] = 4294967296.0;
    EXPECT_EQ(Run(huge)["data"]["code"], RpcFault::InvalidParams);
    EXPECT_EQ(Account(), before);
}

TEST_F(ParkObjectHandlersTest, FootprintsTurnWithTheRotationAndStartTheConstruction) {
    // 2 x 3 at (3, 0) covers x 3..4; turned by 90 degrees it is 3 x 2 and reaches x 5.
    json turned = Entry("createBuilding", "building_shop", 3, 0, "w-shop", "bbbbbbbbbbbbbbbbbbbbbbb1");
    turned["rotation"] = 90;
    ASSERT_TRUE(Run(turned)["success"]);
    // The turned shop covers x 3..5 and y 0..1, so (5, 1) is taken and (5, 2) is free. Without the
    // turn it would cover x 3..4 and y 0..2, and (5, 1) would be accepted.
    EXPECT_FALSE(
        Run(Entry("createGround", "ground_path", 5, 1, "w-path", "bbbbbbbbbbbbbbbbbbbbbbb2"))["success"]);
    EXPECT_TRUE(
        Run(Entry("createGround", "ground_path", 5, 2, "w-path", "bbbbbbbbbbbbbbbbbbbbbbb3"))["success"]);
    // A footprint that runs over the edge of the open part is refused.
    EXPECT_FALSE(Run(Entry("createBuilding", "building_shop", 19, 5, "w-shop-done",
                           "bbbbbbbbbbbbbbbbbbbbbbb4"))["success"]);

    ASSERT_TRUE(Run(Entry("createBuilding", "building_shop", 6, 0, "w-shop-done",
                          "bbbbbbbbbbbbbbbbbbbbbbb5"))["success"]);
    const json buildings = Account()["park"]["Buildings"];
    // Index 0 is the shop the park started with, so the two buildings placed here are at 1 and 2
    // in the order of their commands.
    ASSERT_EQ(buildings.size(), 3u);
    EXPECT_TRUE(buildings[1]["completion_time"].is_number()) << "a new building is under construction";
    EXPECT_FALSE(buildings[2].contains("completion_time")) << "the stack's info says it was finished";
}

TEST_F(ParkObjectHandlersTest, EnclosureContentsStayInsideTheirEnclosure) {
    // Places a trough at the given cell with the given id as its enclosure, so that the calls
    // below differ only in the cell, the object's id and the enclosure.
    auto object = [&](int x, int y, const std::string& id, const std::string& enclosure) {
        json entry = Entry("createEnclosureObject", "eo_trough", x, y, "w-trough", id);
        entry["enclosure_instance_id"] = enclosure;
        return Run(entry);
    };
    EXPECT_TRUE(object(11, 11, "cccccccccccccccccccccc01", Enclosure)["success"]);
    EXPECT_FALSE(object(11, 11, "cccccccccccccccccccccc02", Enclosure)["success"]) << "taken by the first";
    // The enclosure ends at x 13. Cell (14, 11) is free and in the open part of the park, so only
    // the enclosure's border can refuse it.
    EXPECT_FALSE(object(14, 11, "cccccccccccccccccccccc03", Enclosure)["success"]) << "outside the enclosure";
    EXPECT_FALSE(object(11, 12, "cccccccccccccccccccccc04", Shop)["success"]) << "not an enclosure";
    json noEnclosure =
        Entry("createEnclosureObject", "eo_trough", 12, 12, "w-trough", "cccccccccccccccccccccc05");
    // A missing enclosure id makes the entry unreadable and gives InvalidParams, unlike the id of
    // the shop above, which is well formed but names no enclosure.
    EXPECT_EQ(Run(noEnclosure)["data"]["code"], RpcFault::InvalidParams);

    // An animal shares its ground and is placed from the stack of its variant's product.
    json rex = Entry("createAnimalInEnclosure", "animal_rex", 11, 11, "w-rex", "dddddddddddddddddddddd01");
    rex["enclosure_instance_id"] = Enclosure;
    rex["variant_id"] = "rex_green";
    rex["is_baby"] = false;
    rex["gender"] = "female";
    EXPECT_TRUE(Run(rex)["success"]);
    const json animal = Account()["park"]["Animals"][0];
    EXPECT_EQ(animal["enclosure_instance_id"], Enclosure);
    EXPECT_EQ(animal["gender"], "female");
    // Of the two troughs one was placed; the refused attempts must not have taken the other.
    EXPECT_EQ(Account()["warehouse"][4]["count"], 1);
}

// The server keeps one species of the enclosure's type per enclosure, within its room mates and
// space, with a gender of the two.
TEST_F(ParkObjectHandlersTest, AnimalsAreRefusedByTypeSpeciesRoomMatesSpaceAndGender) {
    int made = 0;
    // Sends an animal to one fixed cell of the enclosure. Animals do not block one another's
    // ground, so the same cell serves for all of them and a refusal cannot come from the cell.
    auto animal = [&](const std::string& prototype, const std::string& stack, const json& gender) {
        char id[25];
        std::snprintf(id, sizeof(id), "eeeeeeeeeeeeeeeeeeeeee%02d", ++made);
        json entry = Entry("createAnimalInEnclosure", prototype, 11, 12, stack, id);
        entry["enclosure_instance_id"] = Enclosure;
        if (!gender.is_null()) {
            entry["gender"] = gender;
        }
        return Run(entry);
    };
    struct Case {
        const char* what;
        const char* prototype;
        const char* stack;
        json gender;
        bool accepted;
        const char* reason;
    };
    // The order of the cases matters. The ray lives in grass too and is refused only because the
    // first rex is already there, and the third rex is refused because two of them reach the
    // max_mates of 2.
    const Case cases[] = {
        {"a water animal in grass", "animal_fish", "w-fish", "male", false, "lives in water enclosures"},
        {"a bad gender", "animal_rex", "w-rex-plain", "it", false, "neither male nor female"},
        {"the first rex", "animal_rex", "w-rex-plain", "male", true, ""},
        {"another species", "animal_ray", "w-ray", "female", false, "holds animal_rex"},
        {"the second rex", "animal_rex", "w-rex-plain", "female", true, ""},
        {"a third rex: two room mates", "animal_rex", "w-rex-plain", "male", false, "is full"},
    };
    for (const Case& c : cases) {
        const json reply = animal(c.prototype, c.stack, c.gender);
        EXPECT_EQ(reply["success"], c.accepted) << c.what << ": " << reply.dump();
        if (!c.accepted) {
            EXPECT_NE(reply.dump().find(c.reason), std::string::npos) << c.what << ": " << reply.dump();
        }
    }
    EXPECT_EQ(Account()["park"]["Animals"].size(), 2u);
}

// A stored shape, turned by the record's rotation with its bottom-left cell on the record's cell,
// is what the enclosure covers; without one, its footprint.
TEST_F(ParkObjectHandlersTest, AnEnclosureCoversItsStoredShapeTurnedByItsRotation) {
    // Two rectangles: (0, 0) 3 x 2 and (3, 0) 1 x 1, i.e. an L of 7 cells.
    const std::string shape = platform::codec::HexLower(
        platform::codec::DeflateRaw(std::string("\x02\x00\x00\x03\x02\x03\x00\x01\x01", 9)));
    // The shape covers 3 x 2 + 1 x 1 = 7 cells. Text that cannot be decoded gives no shape instead
    // of a partial one: "zz" is not hexadecimal, and the last input announces two rectangles but
    // ends before the first.
    ASSERT_TRUE(ParkStore::DecodeShape(shape));
    EXPECT_EQ(ParkStore::DecodeShape(shape)->size(), 7u);
    EXPECT_FALSE(ParkStore::DecodeShape("zz"));
    EXPECT_FALSE(ParkStore::DecodeShape(platform::codec::HexLower(platform::codec::DeflateRaw("\x02\x00"))));

    // The stored record spells its key "Rotation", while a placement command sends "rotation".
    // OccupiedCells is given the record directly, so nothing has to be placed in the park for this
    // test.
    const ParkObjectKind& enclosures = *KindByCreateCommand("createEnclosure");
    rpc.WithState([&](ServerState& s) {
        ParkStore store = *ParkStore::ForAccount("acc-1", s);
        json record = {{"cell_x", 10}, {"cell_y", 10}, {"enclosure_id", "enclosure_small"}, {"cells", shape}};
        // Compares the covered cells as a set: both lists are sorted by x and then y, because the
        // order in which the cells are returned is no part of the rule.
        auto covers = [&](std::int32_t rotation, std::vector<GridCell> expected) {
            record["Rotation"] = rotation;
            std::vector<GridCell> cells = store.OccupiedCells(enclosures, record);
            auto order = [](const GridCell& a, const GridCell& b) {
                return a.x != b.x ? a.x < b.x : a.y < b.y;
            };
            std::sort(cells.begin(), cells.end(), order);
            std::sort(expected.begin(), expected.end(), order);
            EXPECT_EQ(cells, expected) << rotation;
        };
        covers(0, {{10, 10}, {11, 10}, {12, 10}, {13, 10}, {10, 11}, {11, 11}, {12, 11}});
        // Turned a quarter counter-clockwise: 2 wide, 4 high, the single cell on top at the right.
        covers(90, {{10, 10}, {11, 10}, {10, 11}, {11, 11}, {10, 12}, {11, 12}, {11, 13}});
        // A turn of -270 degrees ends where 90 does, so negative angles have to be brought into
        // range first. For this shape of height 2 the turn takes (x, y) to (1 - y, x): the single
        // cell (3, 0) goes to (1, 3), which is (11, 13) in the park.
        covers(-270, {{10, 10}, {11, 10}, {10, 11}, {11, 11}, {10, 12}, {11, 12}, {11, 13}});
        // A stored shape that cannot be decoded must not leave the enclosure without cells, or
        // other objects could be placed onto it; its footprint is used instead.
        record["cells"] = "not a shape";
        record["Rotation"] = 0;
        EXPECT_EQ(store.OccupiedCells(enclosures, record).size(), 16u) << "the 4 x 4 footprint";
    });
}

TEST_F(ParkObjectHandlersTest, SellingCreditsTheSellPriceAndTakesTheUnits) {
    // With a buy_count of 1 and a sale of 2 units, a plain subtraction would give -1, so the sale
    // reaches the lower limit of 0.
    rpc.WithState(
        [](ServerState& s) { s.documents["accounts"]["acc-1"]["record"]["warehouse"][0]["buy_count"] = 1; });
    const json sale = {{"command_name", "sellItem"},
                       {"shop_type", "product"},
                       {"id", "product_ground_path"},
                       {"amount", 2},
                       {"user_product_id", "w-path"}};
    const json result = Run(sale);
    EXPECT_TRUE(result["success"]) << result.dump();
    json account = Account();
    // Two units at 7 each add 14 to the starting 100, and the stack goes from 3 to 1.
    EXPECT_EQ(account["balance"]["balance_default"], 114);
    EXPECT_EQ(account["warehouse"][0]["count"], 1);
    EXPECT_EQ(account["warehouse"][0]["buy_count"], 0) << "not below 0";

    const struct {
        const char* what;
        const char* key;
        json value;
        const char* reason;
    } refusals[] = {
        {"more than the stack holds", "amount", 2, "cannot sell 2 of the 1"},
        {"nothing", "amount", 0, "cannot sell 0"},
        {"a stack of another player", "user_product_id", "w-foreign", "no warehouse stack"},
        {"another product", "id", "product_building_shop", "does not hold"},
        {"the event shop", "shop_type", "event", "is not sold from the warehouse"},
    };
    for (const auto& c : refusals) {
        SCOPED_TRACE(c.what);
        json entry = sale;
        entry[c.key] = c.value;
        const json refused = Run(entry);
        EXPECT_FALSE(refused["success"]);
        EXPECT_NE(refused["data"]["message"].get<std::string>().find(c.reason), std::string::npos)
            << refused["data"].dump();
    }
    const json noPrice = Run({{"command_name", "sellItem"},
                              {"shop_type", "product"},
                              {"id", "product_eo_trough"},
                              {"amount", 1},
                              {"user_product_id", "w-trough"}});
    EXPECT_NE(noPrice["data"]["message"].get<std::string>().find("has no sell price"), std::string::npos);
    // The snapshot was taken after the successful sale, so this shows that none of the refused
    // ones touched the balance or the warehouse.
    EXPECT_EQ(Account(), account);
}

// An animal sells by level: sell price 250, factor 10, level 3 gives 250 + floor(10 x 2 x 2); the
// bonus needs kept data, the only main category "animal" and a sell price of at least 100.
TEST_F(ParkObjectHandlersTest, AnAnimalSellsForItsShopPriceRaisedByItsLevel) {
    const struct {
        const char* what;
        json categories;
        std::int32_t sellPrice;
        json info;
        std::int64_t gain;
    } cases[] = {
        {"level 3", {"animal", "raptor"}, 250, {{"level", 3}}, 290},
        {"level 0 reads as 1", {"animal"}, 250, {{"level", 0}}, 250},
        {"no kept data", {"animal"}, 250, nullptr, 250},
        {"below 100", {"animal"}, 99, {{"level", 5}}, 99},
        {"not only an animal", {"animal", "misc"}, 250, {{"level", 3}}, 250},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The catalogue, the warehouse and the balance are replaced for each case, so a gain is
        // always measured from 100 and the stack has its one animal again.
        rpc.WithState([&](ServerState& s) {
            s.documents["constants"] = {{"animal_level_sell_factor", 10}};
            s.documents["products"] = json::array(
                {{{"_id", "product_rex"},
                  {"shop_info", {{"sell_price", c.sellPrice}, {"shop_categories", c.categories}}}}});
            json stack = {{"_id", "w-rex"}, {"product_id", "product_rex"}, {"count", 1}};
            // A case without kept data leaves the info key out of the stack, instead of storing a
            // null there.
            if (!c.info.is_null()) {
                stack["info"] = c.info;
            }
            auto& record = s.documents["accounts"]["acc-1"]["record"];
            record["warehouse"] = json::array({stack});
            record["balance"]["balance_default"] = 100;
        });
        const json result = Run({{"command_name", "sellItem"},
                                 {"shop_type", "product"},
                                 {"id", "product_rex"},
                                 {"amount", 1},
                                 {"user_product_id", "w-rex"}});
        EXPECT_TRUE(result["success"]) << result.dump();
        EXPECT_EQ(Account()["balance"]["balance_default"], 100 + c.gain);
    }
}

TEST_F(ParkObjectHandlersTest, APlacementNeedsALogin) {
    // The entry is one that is accepted in a logged-in session, so the missing login is the only
    // reason left for the refusal.
    session.LogOut();
    const json result = Run(Entry("createGround", "ground_path", 5, 5, "w-path", "aaaaaaaaaaaaaaaaaaaaaaaa"));
    EXPECT_FALSE(result["success"]);
    EXPECT_EQ(result["data"]["code"], -2);
}

} // namespace
} // namespace mirelon::localserver
