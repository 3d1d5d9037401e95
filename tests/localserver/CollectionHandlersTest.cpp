/*
 * Checks that a product collection pays its reward once, and only when the park holds all its
 * products. The constructor seeds products, collections and one account; a redeem command then has
 * to match product ids, through their construction_info, with the animals and decorations in the
 * park. The results are read from the account record, where the collection moves from the
 * available to the redeemed list and the reward lands in the warehouse.
 */
#include "localserver/RpcDispatcher.h"
#include "localserver/RpcSession.h"
#include "localserver/handlers/GameHandlers.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>

namespace mirelon::localserver {
namespace {

using nlohmann::json;

constexpr const char* NewStack = "0123456789abcdef01234567";

// A flower and a level-5 blue rex make the fossils (reward: a gold bench); the swamp needs a bench
// the park lacks.
class CollectionHandlersTest : public ::testing::Test {
protected:
    CollectionHandlersTest() {
        RegisterGameHandlers(rpc);
        rpc.WithState([](ServerState& s) {
            // The park stores object and variant ids, not product ids, so these entries link the
            // two. The gold bench needs no construction_info because it is only granted, never
            // looked for in the park.
            s.documents["products"] = {
                {{"_id", "flower"}, {"construction_info", {{"object_id", "deco_flower"}}}},
                {{"_id", "rex_blue"},
                 {"construction_info", {{"object_id", "animal_rex"}, {"variant_id", "blue"}}}},
                {{"_id", "bench"}, {"construction_info", {{"object_id", "deco_bench"}}}},
                {{"_id", "gold_bench"}}};
            const json reward = {{"type", "AddProductAction"}, {"product_id", "gold_bench"}, {"amount", 1}};
            s.documents["product_collections"] = {
                {{"_id", "fossils"},
                 {"product_ids", {"flower", "rex_blue"}},
                 {"animal_level", 5},
                 {"reward", reward}},
                {{"_id", "swamp"}, {"product_ids", {"bench"}}, {"animal_level", 0}, {"reward", reward}}};
            // The rex is level 6 where the fossils ask for 5, so the level is a minimum and not an
            // exact match. Both collections are available, which leaves the missing bench as the
            // reason the swamp is refused.
            s.documents["accounts"]["acc-1"] = {
                {"record",
                 {{"available_collections", {"fossils", "swamp"}},
                  {"redeemed_collections", json::array()},
                  {"warehouse", json::array()}}},
                {"park",
                 {{"Animals",
                   {{{"_id", "a1"}, {"animal_id", "animal_rex"}, {"level", 6}, {"variant_id", "blue"}}}},
                  {"decoration", {{{"_id", "d1"}, {"decoration_id", "deco_flower"}}}}}}};
        });
        EXPECT_EQ(session.LogIn("acc-1")["result"]["Auth"], 1);
    }

    // The caller supplies the id for the new warehouse stack, in one parameter object for the
    // reward's one action.
    json Redeem(const std::string& id, const std::string& stack = NewStack) {
        return session.Run({{"command_name", "redeemProductCollectionReward"},
                            {"id", id},
                            {"action_params", {{{"user_product_id", stack}}}}});
    }
    json Record() {
        json record;
        rpc.WithState([&](ServerState& s) { record = s.documents["accounts"]["acc-1"]["record"]; });
        return record;
    }

    RpcDispatcher rpc;
    RpcSession session{rpc};
};

TEST_F(CollectionHandlersTest, TheTemplatesAreTheFixture) {
    const json reply = session.Call("products", "getProductCollections", json::array());
    ASSERT_EQ(reply["result"]["templates"].size(), 2u);
    EXPECT_EQ(reply["result"]["templates"][0]["_id"], "fossils");
}

TEST_F(CollectionHandlersTest, OnlyACompleteAvailableCollectionIsGrantedAndOnlyOnce) {
    EXPECT_EQ(Redeem("swamp")["success"], false) << "the park has no bench";
    ASSERT_EQ(Redeem("fossils")["success"], true);
    json record = Record();
    // Braces around a single string build a one-element array in nlohmann::json, so this compares
    // lists and not a list with a text.
    EXPECT_EQ(record["available_collections"], json{"swamp"});
    EXPECT_EQ(record["redeemed_collections"], json{"fossils"});
    ASSERT_EQ(record["warehouse"].size(), 1u);
    EXPECT_EQ(record["warehouse"][0]["product_id"], "gold_bench");
    EXPECT_EQ(Redeem("fossils")["success"], false) << "a second redeem pays nothing";
    EXPECT_EQ(Record()["warehouse"].size(), 1u);
    EXPECT_EQ(Redeem("nowhere")["success"], false);
}

} // namespace
} // namespace mirelon::localserver
