// The command table against the running client and the local server: each command built from
// the fixture park as the client builds it, sent, and taken by the server.

#include "app/CommandTable.h"
#include "app/GameClient.h"
#include "integration/commands/CommandSamples.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/startup/Bootstrap.h"
#include "localserver/RpcDispatcher.h"
#include "server/commands/AbstractCommand.h"
#include "server/commands/CommandResult.h"
#include "support/ClientFixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace mirelon::app {
namespace {

// Entries that no sample builds yet. Each wants one built from the running client, or a reason in
// the table why none can be; an entry that has neither fails the coverage test below.
const std::set<std::string> NotYetSampled{
    "accelerateAnimal",
    "setNotificationFetched",
    "changeTerrain",
    "collectCalendarReward",
    "collectFriendGifts",
    "createEnclosure",
    "createEnclosureDeco",
    "createEnclosureObject",
    "createGround",
    "createGuild",
    "donate",
    "donateToContest",
    "extendEnclosure",
    "fetchPayedPremium",
    "fetchSupportReward",
    "removeEnclosureExtension",
    "replaceGround",
};

class CommandTableIntegrationTest : public testing::ClientFixture {};

TEST(CommandTableCoverageTest, EveryEntryHasASampleOrAReasonWhyNot) {
    std::vector<std::string> uncovered;
    std::vector<std::string> stale;
    for (const CommandEntry& entry : CommandTable()) {
        const bool sampled = testing::CommandSampleNamed(entry.name) != nullptr;
        if (!sampled && entry.undriven.empty() && NotYetSampled.count(entry.name) == 0) {
            uncovered.push_back(entry.name);
        }
        if (sampled && NotYetSampled.count(entry.name) != 0) {
            stale.push_back(entry.name);
        }
    }
    EXPECT_TRUE(uncovered.empty()) << ::testing::PrintToString(uncovered);
    EXPECT_TRUE(stale.empty()) << "sampled, yet listed as not sampled: " << ::testing::PrintToString(stale);
    for (const testing::CommandSample& sample : testing::CommandSamples()) {
        EXPECT_FALSE(CommandEntriesNamed(sample.name).empty()) << sample.name << " is in no table entry";
    }
}

// Each sample is of the class its entry names, goes in the entry's batch, and the server takes
// what it writes.
TEST_F(CommandTableIntegrationTest, EachSampleIsItsEntrysClassAndTheServerTakesItsPayload) {
    server.Rpc().WithState(testing::PrepareSamplePlayer);
    ASSERT_TRUE(StartClientForTaps());
    for (const testing::CommandSample& sample : testing::CommandSamples()) {
        SCOPED_TRACE(sample.name);
        const std::shared_ptr<server::AbstractCommand> command = sample.build(*client);
        if (command == nullptr) {
            ADD_FAILURE() << "the fixture park has nothing to build it from";
            continue;
        }
        const CommandEntry* entry = CommandEntryOf(*command);
        if (entry == nullptr) {
            ADD_FAILURE() << command->CommandName() << " is in no entry of its class";
            continue;
        }
        EXPECT_EQ(entry->name, sample.name);
        EXPECT_EQ(command->GetBatchType(), entry->batch) << entry->type;

        const std::size_t before = server.Rpc().CommandResults().size();
        const server::CommandResult result = command->Execute();
        if (!result.Ok()) {
            ADD_FAILURE() << "refused on the client: " << result.Reason();
            continue;
        }
        std::optional<localserver::CommandRecord> answered;
        EXPECT_TRUE(StepUntil([&] {
            const auto results = server.Rpc().CommandResults();
            for (std::size_t i = before; i < results.size(); ++i) {
                if (results[i].name == sample.name) {
                    answered = results[i];
                    return true;
                }
            }
            return false;
        })) << "never reached the server";
        if (answered.has_value()) {
            EXPECT_TRUE(answered->success)
                << command->TransferText() << " answered " << answered->data.dump();
            // A refused payment still answers the command as done, with the fault in its data.
            EXPECT_FALSE(answered->data.is_object() && answered->data.contains("error_reason"))
                << command->TransferText() << ": the server refused its payment: " << answered->data.dump();
        }
    }
}

} // namespace
} // namespace mirelon::app
