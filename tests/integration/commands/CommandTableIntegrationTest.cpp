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
#include <chrono>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::app {
namespace {

class CommandTableIntegrationTest : public testing::ClientFixture {};

TEST(CommandTableCoverageTest, EveryEntryHasASampleOrAReasonWhyNot) {
    std::vector<std::string> uncovered;
    for (const CommandEntry& entry : CommandTable()) {
        if (testing::CommandSampleNamed(entry.name) == nullptr && entry.undriven.empty()) {
            uncovered.push_back(entry.name);
        }
    }
    EXPECT_TRUE(uncovered.empty()) << "neither a sample nor a reason why none: "
                                   << ::testing::PrintToString(uncovered);
    for (const testing::CommandSample& sample : testing::CommandSamples()) {
        EXPECT_FALSE(CommandEntriesNamed(sample.name).empty()) << sample.name << " is in no table entry";
    }
}

// Each sample is of the class its entry names, goes in the entry's batch, and the server takes
// what it writes.
TEST_F(CommandTableIntegrationTest, EachSampleIsItsEntrysClassAndTheServerTakesItsPayload) {
    server.Rpc().WithState(testing::PrepareSamplePlayer);
    ASSERT_TRUE(StartClientForTaps(testing::SampleHomecoming));
    // What some samples read comes with a park simulation a little after the start (the popups
    // it brings): each is built once the running client holds it.
    testing::Pace patient = pace;
    patient.limit = std::chrono::seconds(10);
    for (const testing::CommandSample& sample : testing::CommandSamples()) {
        SCOPED_TRACE(sample.name);
        std::shared_ptr<server::AbstractCommand> command;
        const auto built = [&] {
            command = sample.build(*client);
            return command != nullptr;
        };
        if (!StepUntil(built, patient)) {
            // Under load a popup that a sample reads (the news, the item selection) has been gone
            // by its turn, the cause not found; a new start brings it again.
            ASSERT_TRUE(StartClientForTaps(testing::SampleHomecoming));
            StepUntil(built, patient);
        }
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
