#include "localserver/handlers/PremiumAccountHandlers.h"

#include "localserver/ParkStore.h"
#include "localserver/RpcDispatcher.h"
#include "localserver/RpcSession.h"
#include "localserver/handlers/GameHandlers.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace mirelon::localserver {
namespace {

using nlohmann::json;

constexpr std::int64_t T0 = 1'800'000'000;

class PremiumAccountHandlersTest : public ::testing::Test {
protected:
    PremiumAccountHandlersTest() {
        RegisterGameHandlers(rpc);
        RegisterPremiumAccountHandlers(rpc, [this] { return now; });
        rpc.WithState([](ServerState& s) {
            s.documents["premium_account_templates"] = {
                {"tier_templates", json::array({{{"_id", "pma_tier_gold"}}})}};
            s.documents["premium_account_tasks"] =
                json::array({{{"task_type", "PremiumAccount"}, {"State", "started"}}});
            s.documents["constants"] = {{"premium_account_task_cooldown", 3600}};
            s.documents["accounts"]["acc-1"] = {{"record",
                                                 {{"unlocked_objects", {"premiumaccount"}},
                                                  {"premium_account",
                                                   {{"current_tier", "pma_tier_gold"},
                                                    {"expire_time", T0},
                                                    {"extend_time_limit", nullptr}}}}}};
        });
        EXPECT_EQ(session.LogIn("acc-1")["result"]["Auth"], 1);
    }

    json Run(const char* command) { return session.Run({{"command_name", command}}); }
    json Record() {
        json found;
        rpc.WithState([&](ServerState& s) { found = ParkStore::ForAccount("acc-1", s)->Record(); });
        return found;
    }

    std::int64_t now = T0 - 1;
    RpcDispatcher rpc;
    RpcSession session{rpc};
};

TEST_F(PremiumAccountHandlersTest, TheTemplatesAreTheFixture) {
    const json reply = session.Call("premiumaccount", "getPremiumAccountTemplates", json::array());
    EXPECT_EQ(reply["result"]["tier_templates"][0]["_id"], "pma_tier_gold");
}

// The server's own clock decides: an early expiry or disable is refused and changes nothing.
TEST_F(PremiumAccountHandlersTest, ExpiryAndDisableWaitForTheServersClock) {
    EXPECT_FALSE(Run("expirePremiumAccount")["success"]);
    EXPECT_FALSE(Run("disablePremiumAccount")["success"]);
    EXPECT_EQ(Record()["premium_account"]["expire_time"], T0);

    now = T0;
    EXPECT_TRUE(Run("expirePremiumAccount")["success"]);
    EXPECT_TRUE(Record()["premium_account"]["expire_time"].is_null());
    EXPECT_EQ(Record()["premium_account"]["extend_time_limit"], T0 + 7200);
    EXPECT_FALSE(Run("expirePremiumAccount")["success"]);

    now = T0 + 7199;
    EXPECT_FALSE(Run("disablePremiumAccount")["success"]);
    EXPECT_EQ(Record()["premium_account"]["current_tier"], "pma_tier_gold");
    now = T0 + 7200;
    EXPECT_TRUE(Run("disablePremiumAccount")["success"]);
    EXPECT_TRUE(Record()["premium_account"]["current_tier"].is_null());
    EXPECT_TRUE(Record()["premium_account"]["extend_time_limit"].is_null());
}

// One task, then none while it is held or before the cooldown has passed.
TEST_F(PremiumAccountHandlersTest, ATaskComesOnlyAfterTheCooldown) {
    const json first = Run("generatePmaTask");
    ASSERT_TRUE(first["success"]);
    EXPECT_EQ(first["data"]["task_type"], "PremiumAccount");
    EXPECT_EQ(first["data"]["_id"].get<std::string>().size(), 24u);
    EXPECT_EQ(Record()["Tasks"].size(), 1u);
    EXPECT_EQ(Record()["premium_account"]["next_quest_time"], now + 3600);
    EXPECT_TRUE(Run("generatePmaTask")["data"].is_null());

    rpc.WithState(
        [](ServerState& s) { ParkStore::ForAccount("acc-1", s)->Record()["Tasks"] = json::array(); });
    now += 3599;
    EXPECT_TRUE(Run("generatePmaTask")["data"].is_null());
    now += 1;
    EXPECT_FALSE(Run("generatePmaTask")["data"].is_null());
}

TEST_F(PremiumAccountHandlersTest, ALockedFeatureGetsNoTask) {
    rpc.WithState([](ServerState& s) {
        ParkStore::ForAccount("acc-1", s)->Record()["unlocked_objects"] = json::array();
    });
    EXPECT_TRUE(Run("generatePmaTask")["data"].is_null());
}

} // namespace
} // namespace mirelon::localserver
