/*
 * Runs the client's command batching and wallet against the local server and compares the balances
 * both sides end up with. The fixture gives the server's account and the client's wallet the same
 * starting amounts, so a later difference comes from the commands. Executed commands gather in a
 * batch that goes out while StepUntil runs, and the answer comes back through ActionDone. One test
 * spends within and then beyond the balance; the other sends a false price and expects a fault.
 */
#include "server/commands/BatchManager.h"
#include "server/commands/Command.h"
#include "server/commands/IExecutionBatchTarget.h"
#include "server/transport/CorvaneJsonCallImpl.h"
#include "server/transport/IRemoteServices.h"
#include "server/wallet/ExchangeDiamondsCommand.h"
#include "server/wallet/PaymentManager.h"
#include "support/FakeGameConstants.h"
#include "support/TransportFixture.h"

#include <nlohmann/json.hpp>

namespace mirelon::server {
namespace {

// The client's batch and wallet against the local server, which checks what the client paid.
class CommandsIntegrationTest : public testing::BatchFixture {
protected:
    CommandsIntegrationTest() {
        server.Rpc().WithState([](localserver::ServerState& state) {
            state.documents["accounts"]["acc-1"] = {
                {"record", {{"balance", {{"balance_default", 5}, {"balance_premium", 30}}}}}};
            state.documents["constants"]["default_to_premium_factor"] = 100;
        });
        locator.Provide<IBalanceProvider>(&wallet);
        locator.Provide<kernel::IGameConstants>(&constants);
        TickBatches();
        wallet.Initialize();

        LogIn();
        // Must match the 5 and 30 seeded on the server, or the two balances would differ before a
        // command ran.
        wallet.OnUserDataReceived(Balance(5, 30, 0, 0, 0, 0));
    }

    testing::FakeGameConstants constants;
    PaymentManager wallet{nullptr, bus, nullptr};
};

TEST_F(CommandsIntegrationTest, ExchangesReachTheServerAndBothBalancesAgree) {
    std::make_shared<ExchangeDiamondsCommand>(10)->Execute();
    std::make_shared<ExchangeDiamondsCommand>(5)->Execute();
    std::make_shared<ExchangeDiamondsCommand>(100)->Execute(); // refused on the client: only 15 left
    ASSERT_TRUE(StepUntil([&] {
        return server.Rpc().Calls("commands", "executeBatch").size() == 1 && !batches.BatchesPending();
    }));

    const auto calls = server.Rpc().Calls("commands", "executeBatch");
    ASSERT_EQ(calls[0].params[0].size(), 2u);
    EXPECT_EQ(calls[0].params[1], "batch_lazy");
    EXPECT_EQ(ServerAccount()["record"]["balance"]["balance_premium"], 15);
    // The exchanges of 10 and 5 at a factor of 100 bring 1500, added to the 5 at the start; the
    // refused 100 brings nothing.
    EXPECT_EQ(ServerAccount()["record"]["balance"]["balance_default"], 1505);
    EXPECT_EQ(wallet.Balance(), Balance(1505, 15, 0, 0, 0, 0));
    EXPECT_TRUE(terminated.empty());
}

// A command that claims to have paid what it did not is answered with a payment fault.
class UnderpayingCommand : public Command<UnderpayingCommand> {
public:
    std::string CommandName() const override { return "exchangeDiamonds"; }
    void ActionDone(const ExecutionBatchResult& result) override { answer = result.Data(); }
    template <class V> void Visit(V& v) {
        v("diamond_amount", _amount);
        v("price_payed", _payed);
    }
    nlohmann::json answer;

protected:
    // Empty, so the wallet is not charged here and the false price reaches the server.
    void ExecuteCommand() override {}

private:
    std::uint32_t _amount = 10;
    std::uint32_t _payed = 1;
};

TEST_F(CommandsIntegrationTest, ServerFaultsAPaymentThatDisagreesWithItsPrice) {
    auto command = std::make_shared<UnderpayingCommand>();
    command->Execute();
    ASSERT_TRUE(StepUntil([&] { return !command->answer.is_null(); }));
    // The command still counts as done; the fault shows in error_reason and in the untouched 30.
    EXPECT_EQ(command->answer["Result"], 1);
    EXPECT_EQ(command->answer["error_reason"], 4);
    EXPECT_EQ(ServerAccount()["record"]["balance"]["balance_premium"], 30);
}

} // namespace
} // namespace mirelon::server
