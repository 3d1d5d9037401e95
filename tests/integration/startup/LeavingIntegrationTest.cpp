#include "kernel/startup/Bootstrap.h"
#include "server/commands/ExecutionBatch.h"
#include "server/commands/IBatchManager.h"
#include "server/wallet/ExchangeDiamondsCommand.h"
#include "support/ClientFixture.h"

#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>

namespace mirelon::app {
namespace {

class LeavingIntegrationTest : public testing::ClientFixture {};

bool SentToTheServer(const localserver::RpcDispatcher& rpc, const std::string& command) {
    for (const auto& call : rpc.Calls("commands", "executeBatch")) {
        for (const auto& entry : call.params[0]) {
            const auto record =
                entry.is_string() ? nlohmann::json::parse(entry.get<std::string>(), nullptr, false) : entry;
            if (record.is_object() && record.value("command_name", "") == command) {
                return true;
            }
        }
    }
    return false;
}

// A command queued just before the run ends waits for the two-second flush; leaving sends it and
// waits for the server's answer, so that the next start finds it at the server.
TEST_F(LeavingIntegrationTest, LeavingSendsTheQueuedCommandsAndWaitsForTheirAnswer) {
    ASSERT_TRUE(StartClientForTaps());
    auto* batches = client->Root().Services().GetService<server::IBatchManager>();
    ASSERT_NE(batches, nullptr);
    ASSERT_TRUE(
        StepUntil([&] { return !batches->BatchesPending() && batches->LazyBatch().QueuedCount() == 0; }));

    std::make_shared<server::ExchangeDiamondsCommand>(1)->Execute();
    ASSERT_EQ(batches->LazyBatch().QueuedCount(), 1u) << "the exchange waits for the flush";
    ASSERT_FALSE(SentToTheServer(server.Rpc(), "exchangeDiamonds"));

    client->Leave();
    EXPECT_TRUE(SentToTheServer(server.Rpc(), "exchangeDiamonds"));
    EXPECT_FALSE(batches->BatchesPending()) << "the answer arrived before the client left";
    EXPECT_EQ(batches->LazyBatch().QueuedCount(), 0u);
}

} // namespace
} // namespace mirelon::app
