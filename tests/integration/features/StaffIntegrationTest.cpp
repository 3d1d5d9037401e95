/*
 * Hires staff through the client's employee manager and compares the result with the team records
 * in the test server's state. The single test walks one slot through a refused hire, a paid hire
 * and the end of the contract, and each stage builds on the one before. The client applies a hire
 * immediately, while the server decides when the batch arrives, so the test sends batches itself
 * and waits before it reads the server's side.
 */
#include "features/staff/EmployeeManager.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/startup/Bootstrap.h"
#include "localserver/ParkStore.h"
#include "park/instances/IInstanceManager.h"
#include "park/instances/Instance.h"
#include "park/spawning/ParkMessages.h"
#include "server/commands/ExecutionBatch.h"
#include "server/commands/IBatchManager.h"
#include "support/ClientFixture.h"
#include "support/RunningContracts.h"
#include "world/entities/GameEntityType.h"
#include "world/entities/IEntityManager.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>

namespace mirelon::features {
namespace {

using nlohmann::json;

// The fixture park's gardener team and its garbage man, whose contract ran out before the run.
constexpr const char* GarbageTeam = "000000005f0000000000232a";
constexpr std::int64_t FixtureGarbageContractEnd = 1'798'000'000;

class StaffIntegrationTest : public testing::ClientFixture {
protected:
    // The garbage man's contract is written into the server's state before the client starts, so
    // the client loads the park with that contract already in it.
    StaffIntegrationTest() {
        server.Rpc().WithState([](localserver::ServerState& state) {
            testing::SetFixtureContract(state, GarbageTeam, FixtureGarbageContractEnd);
        });
        StartClient();
        _handled = Bus().Subscribe<park::CompleteParkHandledMessage>([this](const auto&) { handled = true; });
    }
    EmployeeManager& Manager() { return *client->Root().Services().GetService<EmployeeManager>(); }
    void Send() { client->Root().Services().GetService<server::IBatchManager>()->LazyBatch().Execute(); }
    // Looks through the parks of all accounts and returns a copy of the team, or a null value when
    // none has the id. The copy does not follow later changes, so waits must call this again on
    // each pass.
    json ServerTeam(const std::string& id) {
        json found;
        server.Rpc().WithState([&](localserver::ServerState& state) {
            for (const auto& [account, record] : state.documents["accounts"].items()) {
                for (const json& team :
                     record.value("park", json::object()).value("employee_teams", json::array())) {
                    if (localserver::ParkStore::IdText(team["_id"]) == id) {
                        found = team;
                    }
                }
            }
        });
        return found;
    }

    bool handled = false;

private:
    kernel::MessageSubscriptionToken _handled;
};

TEST_F(StaffIntegrationTest, TheFixtureTeamsSpawnAHireIsAcceptedAndRunOutContractsExpireOnTheServer) {
    ASSERT_TRUE(StepUntil([&] { return handled && Manager().IsInitialized(); }));
    EmployeeManager& manager = Manager();
    ASSERT_EQ(manager.EmployeeTeams().size(), 2u);

    // A forged price is refused by the server and changes nothing there.
    park::VOEmployeeSlot* slot = manager.GetFreeEmployeeSlot();
    ASSERT_NE(slot, nullptr);
    const park::VOEmployeeTeamTemplate* gardeners = manager.FindTeamTemplate("team_gardeners");
    ASSERT_NE(gardeners, nullptr);
    const std::string slotId = slot->Id.ToString();
    manager.ExecuteHire(*slot, *gardeners, server::VOPrice(1, server::Currency::Default), 7);
    // The client adds the team before the server has answered, so the count goes from two to three
    // even for a price that will be refused.
    ASSERT_EQ(manager.EmployeeTeams().size(), 3u);
    const std::string forged = manager.EmployeeTeams().back()->Id.ToString();
    Send();
    // A refusal leaves nothing in the server's state to wait for. The test waits until no batch is
    // pending, so that the missing team means refused and not merely unanswered.
    ASSERT_TRUE(StepUntil(
        [&] { return !client->Root().Services().GetService<server::IBatchManager>()->BatchesPending(); }));
    EXPECT_TRUE(ServerTeam(forged).is_null());

    // The paid hire at the shown price: 50 a day for 7 days. The slot now holds the forged team
    // on the client, so the hire goes to the slot the server still sees free.
    manager.RemoveEmployee(*manager.EmployeeTeams().back());
    park::VOEmployeeSlot* free = manager.GetFreeEmployeeSlot();
    ASSERT_NE(free, nullptr);
    EXPECT_EQ(free->Id.ToString(), slotId);
    // 50 * 7 = 350, the amount the server accepts for this template and length, unlike the price
    // of 1 above.
    manager.ExecuteHire(*free, *gardeners, server::VOPrice(350, server::Currency::Default), 7);
    park::VOEmployeeTeam* hired = manager.EmployeeTeams().back();
    Send();
    ASSERT_TRUE(StepUntil([&] { return !ServerTeam(hired->Id.ToString()).is_null(); }));
    EXPECT_EQ(ServerTeam(hired->Id.ToString())["employees"].size(), 2u);

    // The hired team's contract runs out: the simulation tick reports it, as it does the fixture's
    // garbage man.
    hired->ContractTime = kernel::EpochTime(hired->ContractTime->ToLong() - 8 * 86400);
    server.Rpc().WithState([&](localserver::ServerState& state) {
        for (auto& [account, record] : state.documents["accounts"].items()) {
            if (!record.contains("park")) {
                continue;
            }
            for (json& team : record["park"]["employee_teams"]) {
                if (localserver::ParkStore::IdText(team["_id"]) == hired->Id.ToString()) {
                    team["contract_time"] = 1000;
                }
            }
        }
    });
    testing::Pace ticks;
    ticks.frame = 1.0f;
    ticks.limit = std::chrono::seconds(60);
    ASSERT_TRUE(StepUntil(
        [&] {
            // Sending inside the condition lets a report made by a tick leave during the wait.
            // Both teams must still be in the server's state, because value() throws when it is
            // called on a null result.
            Send();
            return ServerTeam(GarbageTeam).value("expired", false) &&
                   ServerTeam(hired->Id.ToString()).value("expired", false);
        },
        ticks));
    EXPECT_TRUE(hired->Expired);
}

} // namespace
} // namespace mirelon::features
