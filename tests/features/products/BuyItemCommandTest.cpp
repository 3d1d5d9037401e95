/*
 * Runs shop purchases through a real message bus, batch manager and payment manager, with a fake
 * batch service at the end to catch what would be sent. The fixture gives the wallet 1000 coins,
 * and Buy lets that wallet execute a BuyItemCommand priced at 100 coins a unit. The tests then
 * compare the balance, the warehouse stack and the messages caught from the bus. The last test
 * takes the route through ProductPurchase instead of building the command itself. Payloads wait in
 * a batch, so a test executes LazyBatch() before it looks at the service.
 */
#include "features/products/BuyItemCommand.h"

#include "features/products/ProductPurchase.h"
#include "kernel/services/MessageBus.h"
#include "park/placement/PlacementCommandSeams.h"
#include "park/placement/ShowTextEffectMessageMessage.h"
#include "park/records/ConstructionInfo.h"
#include "platform/json/Reader.h"
#include "server/account/AccountFakes.h"
#include "server/commands/BatchFakes.h"
#include "server/commands/BatchManager.h"
#include "server/seams/EffectMessage.h"
#include "server/wallet/PaymentManager.h"
#include "support/FakeServiceLocator.h"
#include "world/entities/GameEntity.h"
#include "world/entities/SpatialModule.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::features {
namespace {

// One stack per product, made by the first addition.
class Warehouse : public IPurchaseWarehouse {
public:
    // The two counts move independently: count holds the units in stock, bought the units
    // purchased. A placed object raises bought and leaves count at 0.
    struct Stack : IPurchaseStack {
        const kernel::MongoId& Id() const override { return id; }
        std::int32_t Count() const override { return count; }
        void Count(std::int32_t value) override { count = value; }
        std::int32_t BuyCount() const override { return bought; }
        void BuyCount(std::int32_t value) override { bought = value; }
        // A fixed id lets a test compare the command's StackId() with a literal.
        kernel::MongoId id{std::string("65a000000000000000000001")};
        std::int32_t count = 0;
        std::int32_t bought = 0;
    };
    // The id is ignored. The result is null until the first AddWarehouseProduct, so a null stack
    // in a test means that nothing was booked. The warehouse keeps ownership of the stack it hands
    // out.
    IPurchaseStack* GetWarehouseProductByTemplateId(const kernel::MongoId&) override { return stack.get(); }
    IPurchaseStack* AddWarehouseProduct(const kernel::MongoId&, std::int32_t amount, bool, bool) override {
        // The stack is made even for an amount of 0, so a purchase without units still has
        // somewhere to record its bought count.
        if (!stack) {
            stack = std::make_unique<Stack>();
        }
        stack->count += amount;
        return stack.get();
    }
    void UpdateWarehouseProduct(IPurchaseStack&) override { ++updates; }
    std::unique_ptr<Stack> stack;
    int updates = 0;
};

// A shop product as the buy-and-place mode hands it over.
struct ShopBench : input::IPlacementShopProduct {
    kernel::MongoId id{std::string("product_bench")};
    const kernel::MongoId& Id() const override { return id; }
    std::uint32_t MinLevel() const override { return 1; }
    std::string Skin() const override { return "bench_skin"; }
    std::string LocalizedName() const override { return "Bench"; }
    std::uint32_t IncludeCategory() const override { return 64; }
    std::uint32_t ShopCategory() const override { return 8; }
    std::uint32_t ShopSubCategory() const override { return 0; }
    bool IsNew() const override { return false; }
    void IsNew(bool) override {}
    bool HasConvertibleInfo() const override { return false; }
    std::optional<park::ConstructionInfo> Construction() const override {
        return platform::json::ReadText<park::ConstructionInfo>(
            R"({"construction_type": "Decoration", "object_id": "bench"})");
    }
    std::int32_t PlacementXp() const override { return 0; }
    std::optional<std::string> VariantId() const override { return std::nullopt; }
    // Differs from the 100 coins that Buy passes, so a total of 500 for 2 units can come only from
    // this price.
    server::VOPrice ShopPrice() const override { return server::VOPrice(250, server::Currency::Default); }
    world::BuyLimits ShopBuyLimits() const override { return {}; }
    std::string BuildingType() const override { return {}; }
};

class BuyItemCommandTest : public ::testing::Test {
protected:
    BuyItemCommandTest() {
        // The bus and the batch manager are registered before the Initialize calls, so a lookup
        // made from then on finds them.
        locator.Provide<kernel::IMessageBus>(&bus);
        locator.Provide<server::IBatchManager>(&batches);
        batches.Initialize();
        wallet.Initialize();
        wallet.OnUserDataReceived(server::Balance(1000, 0, 0, 0, 0, 0));
        tokens.push_back(bus.Subscribe<park::ShowTextEffectMessageMessage>(
            [this](const park::ShowTextEffectMessageMessage& m) { texts.push_back(m); }));
        tokens.push_back(bus.Subscribe<server::EffectMessage>(
            [this](const server::EffectMessage& m) { effects.push_back(m.Effect); }));
    }

    // The total is 100 coins times the amount unless modified holds a price. The outcome is not
    // returned by itself: the command is handed back so that a test can read Executed() and
    // StackId() from it.
    std::shared_ptr<BuyItemCommand> Buy(std::uint32_t amount, world::GameEntity* entity,
                                        std::optional<server::VOPrice> modified, bool addToWarehouse,
                                        IPurchaseWarehouse* into) {
        auto command =
            std::make_shared<BuyItemCommand>(bench, server::VOPrice(100, server::Currency::Default), amount,
                                             entity, modified, addToWarehouse, into);
        wallet.ExecuteRequest(*command);
        return command;
    }

    testing::FakeServiceLocator locator;
    kernel::MessageBus bus;
    testing::FakeBatchService service;
    server::BatchManager batches{bus, &service};
    server::PaymentManager wallet{nullptr, bus, nullptr};
    Warehouse warehouse;
    // Carries the same id, 1, 64 and 8 that ShopBench returns, so both routes buy the same
    // product.
    testing::FakeProduct bench{"product_bench", 1, 64, 8};
    std::vector<park::ShowTextEffectMessageMessage> texts;
    std::vector<server::CollectEffect> effects;
    // Declared last and therefore destroyed first, before the vectors the handlers write to and
    // before the bus.
    std::vector<kernel::MessageSubscriptionToken> tokens;
};

TEST_F(BuyItemCommandTest, UnitsBoughtIntoTheWarehouseMakeTheirStackAndFlyToTheMenu) {
    // 3 units at 100 coins take 300 from 1000 and leave 700. One effect carries all three units,
    // and the stack is updated once, not once per unit.
    const auto command = Buy(3, nullptr, std::nullopt, true, &warehouse);
    ASSERT_TRUE(command->Executed());
    EXPECT_EQ(wallet.Balance().BalanceDefault(), 700);
    ASSERT_NE(warehouse.stack, nullptr);
    EXPECT_EQ(warehouse.stack->count, 3);
    EXPECT_EQ(warehouse.stack->bought, 3);
    EXPECT_EQ(warehouse.updates, 1);
    EXPECT_EQ(command->StackId(), "65a000000000000000000001");
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0].Sprite, "skin_product_bench");
    EXPECT_EQ(effects[0].Amount, 3);
    EXPECT_TRUE(texts.empty());
}

TEST_F(BuyItemCommandTest, APlacedPurchaseIsBookedWithoutUnitsAndShowsItsPriceOverTheObject) {
    auto entity = world::GameEntity::Create();
    auto spatial = std::make_shared<world::SpatialModule>(entity.get());
    entity->SetSpatial(spatial);
    spatial->Init(10.0f, 20.0f, world::CellSet(0, 0, 3, 3));

    // A given price wins over the shop's.
    const auto command =
        Buy(1, entity.get(), server::VOPrice(40, server::Currency::Default), false, &warehouse);
    ASSERT_TRUE(command->Executed());
    EXPECT_EQ(wallet.Balance().BalanceDefault(), 960);
    EXPECT_EQ(warehouse.stack->count, 0);
    EXPECT_EQ(warehouse.stack->bought, 1);
    ASSERT_EQ(texts.size(), 1u);
    // The text shows the shop's unit price, whatever was paid.
    EXPECT_EQ(texts[0].Text, "-100");
    // The object sits at 10, 20, but the text belongs one cell further in on both axes, inside the
    // 3 by 3 footprint and not at its origin.
    EXPECT_EQ(texts[0].At, world::Cell::GetCell(11, 21));
    EXPECT_EQ(texts[0].Icon, "coin_big");
    EXPECT_TRUE(effects.empty());

    // A second purchase books on the same stack unchanged.
    ASSERT_TRUE(Buy(1, entity.get(), std::nullopt, false, &warehouse)->Executed());
    EXPECT_EQ(warehouse.stack->count, 0);
    EXPECT_EQ(warehouse.stack->bought, 2);
    entity->Dispose();
}

TEST_F(BuyItemCommandTest, WithoutAWarehouseOrUnitsNothingIsPaid) {
    // The three refusals share one wallet and one warehouse, so the checks below cover them
    // together: an unchanged 1000 coins and a null stack prove that none of them got through.
    EXPECT_FALSE(Buy(1, nullptr, std::nullopt, true, nullptr)->Executed());
    EXPECT_FALSE(Buy(0, nullptr, std::nullopt, true, &warehouse)->Executed());
    EXPECT_FALSE(Buy(11, nullptr, std::nullopt, true, &warehouse)->Executed()); // 1100 coins
    EXPECT_EQ(wallet.Balance().BalanceDefault(), 1000);
    EXPECT_EQ(warehouse.stack, nullptr);
    // Executing the batch first matters: without it the service would be empty even if a refused
    // command had queued a payload.
    batches.LazyBatch().Execute();
    EXPECT_TRUE(service.sent.empty());
}

TEST_F(BuyItemCommandTest, ThePlacementsPurchasePaysTheShopPriceThroughThePaymentManager) {
    ShopBench product;
    ProductPurchase purchase(wallet, warehouse);
    purchase.BuyItem(product, 2, nullptr, true);
    EXPECT_EQ(wallet.Balance().BalanceDefault(), 500);
    ASSERT_NE(warehouse.stack, nullptr);
    EXPECT_EQ(warehouse.stack->count, 2);
    EXPECT_EQ(warehouse.stack->bought, 2);
    batches.LazyBatch().Execute();
    ASSERT_EQ(service.sent.size(), 1u);
    // A reference into service.sent, so it is valid only while that vector stays unchanged. The
    // payload's price is the total for both units, 2 * 250 = 500, not the unit price.
    const nlohmann::json& sent = service.sent[0].payloads[0];
    EXPECT_EQ(sent["command_name"], "buyItem");
    EXPECT_EQ(sent["price_payed"], 500);
    EXPECT_EQ(sent["id"], "product_bench");
}

} // namespace
} // namespace mirelon::features
