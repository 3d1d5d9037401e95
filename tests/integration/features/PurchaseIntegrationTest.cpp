/*
 * Runs purchases through the client's payment manager against the local server and compares what
 * both sides book. The fixture seeds one account on the server, logs in and gives the client's
 * wallet and fake warehouse the same starting values. Buy hands a command to the wallet, flushes
 * the lazy batch and steps the loop until the answer arrives; a command the client refuses skips
 * the wait. The tests then read the command, the wallet, the warehouse and the server's record,
 * and one of them changes that record behind the client's back to provoke refusals.
 */
#include "features/products/BuyItemCommand.h"
#include "server/account/AccountFakes.h"
#include "server/commands/BatchManager.h"
#include "server/wallet/PaymentManager.h"
#include "server/wallet/PaymentResponse.h"
#include "support/TransportFixture.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::features {
namespace {

using json = nlohmann::json;

// The client's warehouse: stacks without extra data, one per product.
class Warehouse : public IPurchaseWarehouse {
public:
    struct Stack : IPurchaseStack {
        Stack(std::string id, std::string product, std::int32_t count, std::int32_t bought)
            : id(std::move(id)), product(std::move(product)), count(count), bought(bought) {}
        const kernel::MongoId& Id() const override { return id; }
        std::int32_t Count() const override { return count; }
        void Count(std::int32_t value) override { count = value; }
        std::int32_t BuyCount() const override { return bought; }
        void BuyCount(std::int32_t value) override { bought = value; }
        kernel::MongoId id;
        std::string product;
        std::int32_t count;
        std::int32_t bought;
    };

    // Returns null for a product without a stack, which AddWarehouseProduct takes as the sign to
    // make one. The pointer stays owned by the warehouse.
    IPurchaseStack* GetWarehouseProductByTemplateId(const kernel::MongoId& productId) override {
        for (auto& stack : stacks) {
            if (stack->product == productId.ToString()) {
                return stack.get();
            }
        }
        return nullptr;
    }
    // Adds the amount to the units only; the buy count is left to the caller, who sets it through
    // BuyCount. A new stack starts with 0 units and 0 bought, so adding 0 to an unknown product
    // still leaves an empty stack behind.
    IPurchaseStack* AddWarehouseProduct(const kernel::MongoId& productId, std::int32_t amount, bool,
                                        bool) override {
        IPurchaseStack* stack = GetWarehouseProductByTemplateId(productId);
        if (stack == nullptr) {
            stacks.push_back(std::make_unique<Stack>(nextId, productId.ToString(), 0, 0));
            stack = stacks.back().get();
        }
        stack->Count(stack->Count() + amount);
        return stack;
    }
    // Only counts the calls, so that a test can prove a refused purchase wrote nothing to the
    // warehouse.
    void UpdateWarehouseProduct(IPurchaseStack&) override { ++updates; }

    // Held by pointer so that the stacks already handed out stay valid when the vector grows.
    std::vector<std::unique_ptr<Stack>> stacks;
    // Given to each stack made here and not advanced, so a second new stack in the same test would
    // share the id.
    std::string nextId = "65a000000000000000000001";
    int updates = 0;
};

// A bench and a lamp of the shop (100 coins, a limit of 2) and a guild banner (50 coins, member
// level 5); the player is at level 10 with member level 2 and has bought one bench.
class PurchaseIntegrationTest : public testing::BatchFixture {
protected:
    PurchaseIntegrationTest() {
        server.Rpc().WithState([](localserver::ServerState& state) {
            const json bench = {{"price", {{"price", 100}, {"Currency", "Default"}}},
                                {"buy_limit_start", 2},
                                {"buy_limit_max", 2},
                                {"shop_categories", {"decoration"}}};
            const json banner = {{"price", {{"price", 50}, {"Currency", "Default"}}},
                                 {"buy_limit_start", 5},
                                 {"buy_limit_max", 5},
                                 {"shop_categories", {"guild"}}};
            state.documents["products"] = {
                {{"_id", "product_bench"}, {"min_level", 1}, {"shop_info", bench}},
                {{"_id", "product_lamp"}, {"min_level", 1}, {"shop_info", bench}},
                {{"_id", "product_banner"}, {"min_level", 5}, {"shop_info", banner}}};
            // 250 coins and one bench already bought: with the limit of 2, exactly one more bench
            // is allowed, and the money covers two.
            state.documents["accounts"]["acc-1"] = {{"record", Record(250, 1)}};
        });
        TickBatches();
        wallet.Initialize();

        LogIn();
        // The client's copy of the balance is set by hand and must equal the seeded 250, or the
        // two sides would start apart.
        wallet.OnUserDataReceived(server::Balance(250, 0, 0, 0, 0, 0));
        // Same id, units and buy count as the stack in Record, so a purchase of the bench names a
        // stack the server knows.
        warehouse.stacks.push_back(
            std::make_unique<Warehouse::Stack>("65a0000000000000000000b1", "product_bench", 0, 1));
    }

    // Builds the account record with the two values the tests vary. The bench stack has 0 units
    // whatever its buy count, as benches bought for placing do not lie in the warehouse.
    static json Record(std::int64_t coins, std::int32_t benchesBought) {
        return {{"current_level", 10},
                {"guild", {{"member_level", 2}}},
                {"balance", {{"balance_default", coins}, {"balance_premium", 0}}},
                {"warehouse",
                 {{{"_id", "65a0000000000000000000b1"},
                   {"product_id", "product_bench"},
                   {"count", 0},
                   {"buy_count", benchesBought}}}}};
    }
    json ServerRecord() { return ServerAccount()["record"]; }
    // Replaces the record on the server alone; the client's wallet and warehouse are not told,
    // which makes the client's view stale.
    void SetServerRecord(const json& record) {
        server.Rpc().WithState(
            [&](localserver::ServerState& s) { s.documents["accounts"]["acc-1"]["record"] = record; });
    }

    // Buys on the client and waits for the server's payment answer.
    std::shared_ptr<BuyItemCommand> Buy(const server::IProduct& product, std::uint32_t price,
                                        std::uint32_t amount) {
        auto command =
            std::make_shared<BuyItemCommand>(product, server::VOPrice(price, server::Currency::Default),
                                             amount, nullptr, std::nullopt, false, &warehouse);
        wallet.ExecuteRequest(*command);
        // A purchase refused on the client is never answered, so waiting for a response here would
        // fail the test.
        if (command->Executed()) {
            batches.LazyBatch().Execute();
            // A non-fatal check, because the fatal ones need a function that returns void. Callers
            // that cannot rely on an answer test the response before reading it.
            EXPECT_TRUE(StepUntil([&] { return command->Response().has_value(); }));
        }
        return command;
    }

    server::PaymentManager wallet{nullptr, bus, nullptr};
    Warehouse warehouse;
    testing::FakeProduct bench{"product_bench", 1, 64, 8};
    // The lamp has no stack in the warehouse at the start, which makes it the product for a first
    // purchase.
    testing::FakeProduct lamp{"product_lamp", 1, 64, 8};
    testing::FakeProduct banner{"product_banner", 5, 64, 1024};
};

// One bench for 100 takes both balances from 250 to 150 and both buy counts from 1 to 2, while the
// units stay at 0.
TEST_F(PurchaseIntegrationTest, APurchaseForPlacingIsPaidAndCountedOnBothSides) {
    const auto bought = Buy(bench, 100, 1);
    ASSERT_TRUE(bought->Executed());
    // The parentheses around the expected object keep the macro from splitting the braced list at
    // its commas.
    EXPECT_EQ(json::parse(bought->TransferText()), (json{{"command_name", "buyItem"},
                                                         {"price_payed", 100},
                                                         {"id", "product_bench"},
                                                         {"amount", 1},
                                                         {"shop_type", "product"},
                                                         {"user_product_id", "65a0000000000000000000b1"}}));
    EXPECT_EQ(bought->Response()->Result(), server::PaymentResultIdent::Success);
    // Booked on the existing stack, unchanged in count: the bench stands in the park.
    EXPECT_EQ(wallet.Balance().BalanceDefault(), 150);
    EXPECT_EQ(warehouse.stacks[0]->bought, 2);
    EXPECT_EQ(warehouse.stacks[0]->count, 0);
    EXPECT_EQ(ServerRecord()["balance"]["balance_default"], 150);
    EXPECT_EQ(ServerRecord()["warehouse"][0]["buy_count"], 2);
}

TEST_F(PurchaseIntegrationTest, AFirstPurchaseForPlacingMakesAStackWithoutUnits) {
    const auto bought = Buy(lamp, 100, 1);
    ASSERT_TRUE(bought->Executed());
    ASSERT_EQ(warehouse.stacks.size(), 2u);
    EXPECT_EQ(warehouse.stacks[1]->count, 0);
    EXPECT_EQ(warehouse.stacks[1]->bought, 1);
    EXPECT_EQ(bought->StackId(), warehouse.nextId);
    EXPECT_EQ(bought->Response()->Result(), server::PaymentResultIdent::Success);
    // Index 1, because the seeded bench stack holds index 0. The new stack must carry the id
    // chosen on the client, so that both sides mean the same stack afterwards.
    const json stack = ServerRecord()["warehouse"][1];
    EXPECT_EQ(stack["_id"], warehouse.nextId);
    EXPECT_EQ(stack["product_id"], "product_lamp");
    EXPECT_EQ(stack["buy_count"], 1);
}

TEST_F(PurchaseIntegrationTest, AShortBalanceRefusesOnTheClientAndNothingIsSent) {
    // Three benches cost 300 and the wallet holds 250.
    const auto refused = Buy(bench, 100, 3);
    EXPECT_FALSE(refused->Executed());
    EXPECT_EQ(wallet.Balance().BalanceDefault(), 250);
    EXPECT_EQ(warehouse.stacks[0]->bought, 1);
    EXPECT_EQ(warehouse.updates, 0);
    // Flushing the batch and stepping once gives a wrongly queued command the chance to go out;
    // without this the empty call list would prove little.
    batches.LazyBatch().Execute();
    loop.Step(0.016f);
    EXPECT_TRUE(server.Rpc().Calls("commands", "executeBatch").empty());
    EXPECT_EQ(ServerRecord()["balance"], Record(250, 1)["balance"]);
    EXPECT_EQ(ServerRecord()["warehouse"], Record(250, 1)["warehouse"]);
}

// A client whose view is stale (or that skipped its checks) sends what the server refuses; the
// server keeps its balance and stacks.
TEST_F(PurchaseIntegrationTest, TheServerRefusesAPurchaseBelowTheGuildLevelPastTheLimitOrBeyondTheBalance) {
    // One refusal: the purchase, the server record that forbids it, and the expected error reason
    // as a number. The text names the row when a check fails.
    struct Case {
        const char* what;
        const testing::FakeProduct& product;
        std::uint32_t price;
        json record;
        int reason;
    };
    // Each record breaks a single rule, so the reason is unambiguous. The second row has money
    // enough but 2 of 2 benches bought; the third has room for one more bench but 40 coins against
    // a price of 100.
    const Case cases[] = {
        {"guild member level 2 below 5", banner, 50, Record(250, 1), 1},
        {"the limit of 2 used up", bench, 100, Record(250, 2), 4},
        {"40 coins on the server", bench, 100, Record(40, 1), 2},
    };
    for (const Case& c : cases) {
        SetServerRecord(c.record);
        // Resets the client's balance for every row, since an earlier purchase may have changed it
        // and the client must be able to pay for the command to be sent.
        wallet.OnUserDataReceived(server::Balance(250, 0, 0, 0, 0, 0));
        const auto refused = Buy(c.product, c.price, 1);
        ASSERT_TRUE(refused->Executed()) << c.what;
        ASSERT_TRUE(refused->Response().has_value()) << c.what;
        EXPECT_EQ(refused->Response()->Result(), server::PaymentResultIdent::Fault) << c.what;
        EXPECT_EQ(static_cast<int>(refused->Response()->ErrorReason()), c.reason) << c.what;
        // Balance and stacks are compared with the record set for this row, so a refusal that took
        // the money or raised the buy count would show.
        EXPECT_EQ(ServerRecord()["balance"], c.record["balance"]) << c.what;
        EXPECT_EQ(ServerRecord()["warehouse"], c.record["warehouse"]) << c.what;
    }
}

} // namespace
} // namespace mirelon::features
