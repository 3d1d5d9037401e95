/*
 * Drives a paid buy limit raise from the client's command through a batch to the local server,
 * then compares what both sides hold. The fixture seeds the server account with 25 premium and two
 * product stacks, gives the client's wallet and stacks matching values, provides them through the
 * locator and logs in. Raise() executes a command, sends the lazy batch and steps until the
 * response is there, so the expectations after it can read both sides.
 */
#include "server/account/AccountFakes.h"
#include "server/commands/BatchManager.h"
#include "server/transport/CorvaneJsonCallImpl.h"
#include "server/transport/IRemoteServices.h"
#include "server/wallet/Balance.h"
#include "server/wallet/ExtendBuyLimitCommand.h"
#include "server/wallet/PaymentManager.h"
#include "server/wallet/PaymentResponse.h"
#include "support/TransportFixture.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace mirelon::park {
namespace {

using json = nlohmann::json;

// The client's stacks without extra data, where the paid extensions are kept.
class LimitStack : public server::IExtendableStack {
public:
    explicit LimitStack(std::string id) : _id(std::move(id)) {}
    const kernel::MongoId& Id() const override { return _id; }
    std::int32_t Count() const override { return 0; }
    std::int32_t ExtendedBuyCount() const override { return extended; }
    void ExtendedBuyCount(std::int32_t value) override { extended = value; }
    kernel::MongoId _id;
    // Starts at 0 to match the seeded server record, which has no extended_buy_count at all.
    std::int32_t extended = 0;
};

// Hands the command the two stacks under the product ids the server also knows; any other id gives
// null. The pointers refer to members, so the test can read the same stack the command changed.
class LimitStacks : public testing::FakeProductManager {
public:
    server::IWarehouseProduct* GetWarehouseProductByTemplateId(const kernel::MongoId& productId,
                                                               const std::string*, bool, bool) override {
        return productId == std::string_view("product_bench")  ? &bench
               : productId == std::string_view("product_lamp") ? &lamp
                                                               : nullptr;
    }
    // Only counts, since the change itself already happened in the stack object that the command
    // was given.
    void UpdateWarehouseProduct(server::IWarehouseProduct&) override { ++updates; }
    LimitStack bench{"stack_bench"};
    LimitStack lamp{"stack_lamp"};
    int updates = 0;
};

// A bench whose limit of 2 is used up and a lamp with one purchase left; a raise costs 10 premium.
class BuyLimitIntegrationTest : public testing::BatchFixture {
protected:
    BuyLimitIntegrationTest() {
        server.Rpc().WithState([](localserver::ServerState& state) {
            // Both products share these limits, so only the buy_count below tells them apart: the
            // bench has 2 - 2 = 0 purchases left, the lamp 2 - 1 = 1.
            const json shop = {{"price", {{"price", 100}, {"Currency", "Default"}}},
                               {"buy_limit_start", 2},
                               {"buy_limit_increase_amount", 1},
                               {"buy_limit_max", 2},
                               {"shop_categories", {"decoration"}}};
            state.documents["products"] = {{{"_id", "product_bench"}, {"min_level", 1}, {"shop_info", shop}},
                                           {{"_id", "product_lamp"}, {"min_level", 1}, {"shop_info", shop}}};
            // The base price equals the 10 premium that Raise() offers, so client and server agree
            // on the cost of a first raise.
            state.documents["constants"] = {{"extend_buy_limit_base_price", 10},
                                            {"extend_buy_limit_increase_factor", 5}};
            state.documents["accounts"]["acc-1"] = {
                {"record",
                 {{"current_level", 3},
                  {"balance", {{"balance_premium", 25}}},
                  {"warehouse",
                   {{{"_id", "stack_bench"}, {"product_id", "product_bench"}, {"count", 0}, {"buy_count", 2}},
                    {{"_id", "stack_lamp"},
                     {"product_id", "product_lamp"},
                     {"count", 0},
                     {"buy_count", 1}}}}}}};
        });
        // The locator gets plain pointers to fixture members, so the fixture remains their owner.
        locator.Provide<server::IBalanceProvider>(&wallet);
        locator.Provide<server::IProductManager>(&stacks);
        wallet.Initialize();
        // Repeats the 25 premium of the server's record, because the wallet checks and pays
        // locally before the server is asked.
        wallet.OnUserDataReceived(server::Balance(0, 25, 0, 0, 0, 0));

        LogIn();
    }

    // Pays for the raise on the client and waits for the server's answer.
    std::shared_ptr<server::ExtendBuyLimitCommand> Raise(const char* productId) {
        // The product's id must be one that LimitStacks knows, or the lookup of its stack gives
        // null.
        testing::FakeProduct product(productId, 1, 64, 8);
        auto command = std::make_shared<server::ExtendBuyLimitCommand>(
            product, server::VOPrice(10, server::Currency::Premium), 1);
        // Success here is only the client's own verdict; the lamp passes it too, although the
        // server refuses it later.
        EXPECT_TRUE(command->Execute().Ok());
        batches.LazyBatch().Execute();
        // A refusal also fills the response, so this wait ends for both outcomes and the caller
        // tells them apart by Result().
        EXPECT_TRUE(StepUntil([&] { return command->Response().has_value(); }));
        return command;
    }

    server::PaymentManager wallet{nullptr, bus, nullptr};
    LimitStacks stacks;
};

TEST_F(BuyLimitIntegrationTest, TheServerRaisesAUsedUpLimitAndRefusesOneWithPurchasesLeft) {
    const auto raised = Raise("product_bench");
    EXPECT_EQ(raised->Response()->Result(), server::PaymentResultIdent::Success);
    // Index 0 is the bench and 1 the lamp, in the order the warehouse was seeded.
    EXPECT_EQ(ServerAccount()["record"]["warehouse"][0]["extended_buy_count"], 1);
    // One raise was charged: 25 - 10 = 15.
    EXPECT_EQ(ServerAccount()["record"]["balance"]["balance_premium"], 15);
    // The client raised its own stack as the command's effect.
    EXPECT_EQ(stacks.bench.extended, 1);
    EXPECT_EQ(stacks.updates, 1);

    // The client paid locally; the server refuses and keeps the lamp's limit and its premium.
    const auto refused = Raise("product_lamp");
    EXPECT_EQ(refused->Response()->Result(), server::PaymentResultIdent::Fault);
    // The field is missing rather than 0, because the seed leaves it out and a refused raise must
    // not write it.
    EXPECT_FALSE(ServerAccount()["record"]["warehouse"][1].contains("extended_buy_count"));
    // Still the 15 left by the bench's raise; a second charge would have made it 5.
    EXPECT_EQ(ServerAccount()["record"]["balance"]["balance_premium"], 15);
}

} // namespace
} // namespace mirelon::park
