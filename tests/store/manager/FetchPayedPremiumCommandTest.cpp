/*
 * Executes the two store commands that credit a purchase and checks what each leaves behind. The
 * payment command turns raw reward records into actions through the factory and runs them with the
 * premium grant; the starter pack command runs actions it was given ready-made. Both find the
 * message bus and the batch manager through the service locator, so these are provided and the
 * batch manager initialized before a command executes. A counting wallet, a fake user record and a
 * key-value store show the effects.
 */
#include "store/manager/FetchPayedPremiumCommand.h"

#include "kernel/messages/PopupMessages.h"
#include "kernel/services/MessageBus.h"
#include "platform/storage/MemoryKeyValueStore.h"
#include "server/account/AccountFakes.h"
#include "server/account/IUser.h"
#include "server/commands/BatchFakes.h"
#include "server/commands/BatchManager.h"
#include "server/commands/ExecutionBatch.h"
#include "server/wallet/Balance.h"
#include "server/wallet/IBalanceProvider.h"
#include "store/manager/GrantStarterPackRewardsCommand.h"
#include "support/FakeServiceLocator.h"
#include "tasks/actions/ActionFactory.h"

#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>

namespace mirelon::store {
namespace {

using json = nlohmann::json;

// Counts the balance changes it is asked for.
class CountingWallet : public server::IBalanceProvider {
public:
    const server::Balance& Balance() const override { return balance; }
    void Balance(server::Balance value) override { balance = value; }
    // The change itself is dropped and balance stays as it was; tests can read how many changes
    // came, not their amounts.
    void UpdateBalance(const server::IBalanceChange&) override { ++changes; }
    void RegisterValidator(server::IPriceValidator&, server::PriceType) override {}
    void DeregisterValidator(server::IPriceValidator&, server::PriceType) override {}
    bool ValidatorsReady() const override { return true; }
    // Any price counts as payable, so no test here can fail for lack of funds.
    server::PaymentFailure HasSufficientBalance(const server::IBasePrice&, std::uint32_t) override {
        return server::PaymentFailure::None;
    }
    std::int64_t Pay(const server::IBasePrice&, std::uint32_t) override { return 0; }
    std::unique_ptr<kernel::ShowPopupMessage> ShowInsufficientAlert(const server::IBasePrice&, std::uint32_t,
                                                                    server::PaymentFailure) override {
        return nullptr;
    }
    std::int32_t GetMaxPossibleBuyAmount(const server::IBasePrice&) override { return 0; }
    server::Balance balance{0, 0, 0, 0, 0, 0};
    int changes = 0;
};

// With the game's own action factory: the piggy bank's opening is no reward a list shows, yet the
// collection runs it (the tier's premium and the bank marked collected) instead of refusing the
// whole payment; a record that is no action at all still refuses it.
TEST(FetchPayedPremiumCommandTest, APiggyBankPayoutRunsThoughNoListShowsIt) {
    mirelon::testing::FakeServiceLocator locator;
    kernel::MessageBus bus;
    mirelon::testing::FakeBatchService service;
    server::BatchManager batches{bus, &service};
    tasks::TaskActionFactory factory;
    CountingWallet wallet;
    // The bank must start out uncollected, or the check after the command would prove nothing.
    mirelon::testing::FakeUserManager users{
        json{{"piggybank", {{"spend_coins", 150}, {"collected", false}}}}};
    locator.Provide<kernel::IMessageBus>(&bus);
    locator.Provide<server::IBatchManager>(&batches);
    locator.Provide<server::IBalanceProvider>(&wallet);
    locator.Provide<server::IUserManager>(&users);
    batches.Initialize();

    // The 150 collected coins lie above the tier's minimum of 100. The tier's reward is nested
    // inside the action, so it runs as part of the opening and is not a reward of the payment
    // itself.
    const json piggy = {
        {"type", "OpenPiggyBankAction"},
        {"event_id", "piggy_spring"},
        {"collected_coins", 150},
        {"tier",
         {{"min_value", 100},
          {"actions",
           json::array({{{"type", "GrantBalanceAction"}, {"currency", "premium"}, {"amount", 10}}})}}}};
    // The payment grants 0 premium of its own, so the 10 premium come from the piggy bank's tier
    // alone.
    auto command = std::make_shared<FetchPayedPremiumCommand>(FetchPayedPremiumCommand::Services{&factory},
                                                              "bank", 0, std::vector<json>{piggy});
    ASSERT_TRUE(command->Execute().Ok());
    EXPECT_TRUE(users.User()->PiggyBank().Collected());
    // The grant of 0 still reaches the wallet as a change, which makes the count 2 and not 1.
    EXPECT_EQ(wallet.changes, 2) << "the tier's 10 premium and the premium grant of 0";

    // A bare number has no type to build an action from. The payment's 5 premium are there to show
    // whether anything is credited despite the refusal.
    auto broken = std::make_shared<FetchPayedPremiumCommand>(FetchPayedPremiumCommand::Services{&factory},
                                                             "other", 5, std::vector<json>{json(7)});
    EXPECT_FALSE(broken->Execute().Ok());
    // The count stays at 2: the refusal comes before any change, so the 5 premium are not granted
    // either.
    EXPECT_EQ(wallet.changes, 2);
}

// The pack's rewards run when the command executes, not when it is made; the device then
// remembers the pack, and the instant entry carries no payload.
TEST(GrantStarterPackRewardsCommandTest, RewardsRunOnceAndTheDeviceRemembersThePack) {
    mirelon::testing::FakeServiceLocator locator;
    kernel::MessageBus bus;
    mirelon::testing::FakeBatchService service;
    server::BatchManager batches{bus, &service};
    locator.Provide<kernel::IMessageBus>(&bus);
    locator.Provide<server::IBatchManager>(&batches);
    batches.Initialize();
    platform::MemoryKeyValueStore settings;
    mirelon::testing::FakeActionFactory factory;
    // The factory keeps what it makes in its made list, so the test can count executions on the
    // same actions that the command holds.
    std::vector<std::shared_ptr<server::IAction>> rewards{
        factory.CreateGrantBalance(server::Currency::Premium, 25), factory.CreateAddProduct("bench", 2)};

    auto command = std::make_shared<GrantStarterPackRewardsCommand>(rewards, &settings);
    // Creating the command must not run the rewards, otherwise executing it would grant them
    // twice.
    EXPECT_EQ(factory.made[0]->executions, 0);
    ASSERT_TRUE(command->Execute().Ok());
    for (const auto& made : factory.made) {
        EXPECT_EQ(made->executions, 1);
    }
    // The command writes this flag to the store it was given by pointer; the store must outlive
    // the command.
    EXPECT_EQ(settings.GetInt(GrantStarterPackRewardsCommand::HasStarterpackKey), 1);
    ASSERT_EQ(service.sent.size(), 1u) << "instant: sent at once";
    // The rewards themselves are not listed in the payload, which holds the command's name alone.
    EXPECT_EQ(service.sent[0].payloads, json::array({{{"command_name", "grantStarterPackRewards"}}}));
}

} // namespace
} // namespace mirelon::store
