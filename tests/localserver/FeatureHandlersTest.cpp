/*
 * Drives the buyFeature command through a session logged in as one account, checking the refusals
 * first and then the purchases that go through. The fixture seeds four buy options and an account
 * holding both currencies; Buy sends one command and Record copies the account back out. State
 * carries over from step to step within the test, so the later balances and the "premium is short"
 * refusal depend on the purchases before them.
 */
#include "localserver/ParkStore.h"
#include "localserver/RpcDispatcher.h"
#include "localserver/RpcSession.h"
#include "localserver/handlers/GameHandlers.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace mirelon::localserver {
namespace {

using nlohmann::json;

class FeatureHandlersTest : public ::testing::Test {
protected:
    FeatureHandlersTest() {
        RegisterGameHandlers(rpc);
        rpc.WithState([](ServerState& s) {
            // The options cover a general feature price in each currency, one tool's own unlock
            // option, and one option that buys no feature.
            s.documents["buy_options"] = json::parse(R"([
                {"_id":"feature_premium","price":{"price":25,"Currency":"premium"}},
                {"_id":"feature_default","price":{"price":1500,"Currency":"default"}},
                {"_id":"bulldozer_unlock_pm","price":{"price":25,"Currency":"premium"}},
                {"_id":"finish_upgrade_base","price":{"price":1,"Currency":"premium"}}])");
            s.documents["accounts"]["acc-1"] = {
                {"record",
                 {{"unlocked_objects", {"shop"}},
                  {"balance", {{"balance_default", 2000}, {"balance_premium", 55}}}}}};
        });
        // EXPECT rather than ASSERT, because gtest's fatal assertions can't be used in a
        // constructor.
        EXPECT_EQ(session.LogIn("acc-1")["result"]["Auth"], 1);
    }

    json Buy(const char* feature, const char* option, int paid) {
        return session.Run({{"command_name", "buyFeature"},
                            {"feature", feature},
                            {"buy_option_id", option},
                            {"price_payed", paid}});
    }
    // Returns a copy, so a record taken before some commands can be compared with one taken after
    // them.
    json Record() {
        json found;
        rpc.WithState([&](ServerState& s) { found = ParkStore::ForAccount("acc-1", s)->Record(); });
        return found;
    }

    // Must stay above the session, which is constructed from a reference to it; members are
    // initialised in declaration order.
    RpcDispatcher rpc;
    RpcSession session{rpc};
};

// Each refusal leaves balance and features as they were; a passing purchase charges the option's
// own price in its own currency.
TEST_F(FeatureHandlersTest, BuyingAFeatureChecksTheOptionItsPriceAndTheLock) {
    struct Refusal {
        const char* feature;
        const char* option;
        int paid;
        int reason;
        const char* why;
    };
    const Refusal refusals[] = {
        {"friends", "feature_premium", 24, 4, "less than the option's price"},
        {"friends", "finish_upgrade_base", 1, 4, "an option that buys no feature"},
        {"friends", "feature_none", 25, 4, "no such option"},
        {"shop", "feature_premium", 25, 4, "already unlocked"},
        {"terrain", "bulldozer_unlock_pm", 25, 4, "another tool's own option"},
    };
    const json before = Record();
    for (const Refusal& refusal : refusals) {
        EXPECT_EQ(Buy(refusal.feature, refusal.option, refusal.paid)["data"]["error_reason"], refusal.reason)
            << refusal.why;
    }
    // This refusal is read from success, not from an error_reason as in the table above.
    EXPECT_EQ(Buy("teleporter", "feature_premium", 25)["success"], false) << "no lockable feature";
    EXPECT_EQ(Record(), before);

    ASSERT_EQ(Buy("bulldozer", "bulldozer_unlock_pm", 25)["data"]["Result"], 0) << "the tool's own option";
    ASSERT_EQ(Buy("friends", "feature_premium", 25)["data"]["Result"], 0);
    // Two purchases at 25 leave 55 - 25 - 25 = 5, which is why the next premium purchase fails
    // with reason 3.
    EXPECT_EQ(Record()["balance"]["balance_premium"], 5);
    EXPECT_EQ(Buy("booster", "feature_premium", 25)["data"]["error_reason"], 3) << "premium is short now";
    ASSERT_EQ(Buy("booster", "feature_default", 1500)["data"]["Result"], 0);
    EXPECT_EQ(Record()["balance"]["balance_default"], 500);
    EXPECT_EQ(Record()["unlocked_objects"], (json{"shop", "bulldozer", "friends", "booster"}));
}

} // namespace
} // namespace mirelon::localserver
