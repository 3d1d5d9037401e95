/*
 * Tests what follows when a player asks for one more of an object: a stored copy is placed, a new
 * one is bought, a higher buy limit is offered for premium currency, or a popup refuses. BuyAgain
 * and BuyAnotherPathTile get their collaborators through Services(), which mixes recording fakes
 * with a working bus and wallet. Clicking the offer's button runs the second half: payment, a
 * raise of the stack and a queued command. The tests set shop, level and premium, make the call,
 * then look at the started placements and collected popups.
 */
#include "park/objects/BuyAgainFlow.h"

#include "kernel/messages/PopupMessages.h"
#include "kernel/seams/ILoca.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/MessageBus.h"
#include "park/objects/BuyAgainSeams.h"
#include "park/records/ConstructionInfo.h"
#include "platform/json/Reader.h"
#include "server/account/AccountFakes.h"
#include "server/account/User.h"
#include "server/commands/BatchFakes.h"
#include "server/commands/BatchManager.h"
#include "server/wallet/Balance.h"
#include "server/wallet/PaymentManager.h"
#include "support/FakeServiceLocator.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::park {
namespace {

// A bench from level 10: 2 may be bought, one more every 5 levels, at most 4; the shop sells it
// from level 12.
struct Product : IBuyAgainProduct {
    kernel::MongoId id{std::string("product_bench")};
    std::uint32_t include = 64;
    std::uint32_t shopCategory = 8;
    std::string constructionType = "decoration";
    // In order: the level counted from, the copies at the start, the levels per step, the copies
    // per step and the cap. At level 14 no step is complete, (14 - 10) / 5 = 0, and the limit is
    // 2; at level 15 one step makes 2 + 3 = 5, which is cut to 4.
    world::BuyLimits limits{10, 2, 5, 3, 4};

    const kernel::MongoId& Id() const override { return id; }
    std::uint32_t MinLevel() const override { return 10; }
    std::string Skin() const override { return "bench_skin"; }
    std::string LocalizedName() const override { return "Bench"; }
    std::uint32_t IncludeCategory() const override { return include; }
    std::uint32_t ShopCategory() const override { return shopCategory; }
    std::uint32_t ShopSubCategory() const override { return 0; }
    bool IsNew() const override { return false; }
    void IsNew(bool) override {}
    bool HasConvertibleInfo() const override { return false; }
    std::optional<ConstructionInfo> Construction() const override {
        // Built from text so that a test can swap the type; the object_id is the template id that
        // Shop answers to.
        return platform::json::ReadText<ConstructionInfo>(R"({"construction_type": ")" + constructionType +
                                                          R"(", "object_id": "deco_bench"})");
    }
    // Differs from MinLevel, so the tests can tell which of the two levels the flow asks for.
    std::int32_t ShopMinLevel() const override { return 12; }
    world::BuyLimits ShopBuyLimits() const override { return limits; }
};

// The stack the buy-again flow reads is the one the limit extension raises.
struct Stack : IBuyAgainStack, server::IExtendableStack {
    kernel::MongoId id{std::string("stack_bench")};
    // count is what lies in storage, buyCount what counts against the limit, and extended what
    // raises have added to it. They vary independently: copies can be in storage while the limit
    // is used up.
    std::int32_t count = 0;
    std::int32_t buyCount = 0;
    std::int32_t extended = 0;
    const kernel::MongoId& Id() const override { return id; }
    std::int32_t Count() const override { return count; }
    std::int32_t BuyCount() const override { return buyCount; }
    std::int32_t ExtendedBuyCount() const override { return extended; }
    void ExtendedBuyCount(std::int32_t value) override { extended = value; }
};

Stack MakeStack(std::int32_t count, std::int32_t bought, std::int32_t extended) {
    Stack stack;
    stack.count = count;
    stack.buyCount = bought;
    stack.extended = extended;
    return stack;
}

struct Shop : IBuyAgainShop {
    const IBuyAgainProduct* GetProductByObjectTemplateId(const std::string& templateId) const override {
        return templateId == "deco_bench" ? &product : nullptr;
    }
    IBuyAgainStack* GetWarehouseProductByTemplateId(const kernel::MongoId&, bool) override {
        // Points into the optional, so the pointer is good only until a test assigns or resets
        // stack. An empty optional plays a product without a stack.
        return stack ? &*stack : nullptr;
    }
    std::int32_t GetWarehouseProductBuyCount(const kernel::MongoId&) const override {
        return stack ? stack->buyCount : 0;
    }
    void UpdateWarehouseProduct(IBuyAgainStack&) override { ++updates; }
    Product product;
    std::optional<Stack> stack;
    int updates = 0;
};

// The warehouse as the limit extension finds and updates the product's stack.
struct Warehouse : testing::FakeProductManager {
    // Shares the shop's stack and update counter, so a raise made through this interface shows in
    // what the shop returns.
    explicit Warehouse(Shop& shop) : shop(shop) {}
    server::IWarehouseProduct* GetWarehouseProductByTemplateId(const kernel::MongoId&, const std::string*,
                                                               bool, bool) override {
        return shop.stack ? &*shop.stack : nullptr;
    }
    void UpdateWarehouseProduct(server::IWarehouseProduct&) override { ++shop.updates; }
    Shop& shop;
};

// Records which kind of placement was asked for and starts nothing; last keeps the settings of the
// newest call only.
struct Starter : IProductPlacementStarter {
    void StartWarehousePlacement(const IBuyAgainProduct&, IBuyAgainStack& stack,
                                 const PlacementStart& start) override {
        started.push_back("warehouse " + stack.Id().ToString());
        last = start;
    }
    void StartBuyPlacement(const IBuyAgainProduct&, const PlacementStart& start) override {
        started.push_back("buy");
        last = start;
    }
    std::vector<std::string> started;
    PlacementStart last;
};

struct Players : testing::FakeUserManager {
    bool ReachedLevel(std::int32_t needed, bool showPopup) override {
        asked.push_back(needed);
        // The caller must always allow the popup. The fake shows none itself, so a refusal by
        // level leaves the popup list empty.
        EXPECT_TRUE(showPopup);
        return User()->CurrentLevel() >= needed;
    }
    std::vector<std::int32_t> asked;
};

struct Constants : kernel::IGameConstants {
    // at throws for an unknown key, so a test that clears numbers fails as soon as a price is
    // looked up.
    float GetNumber(std::string_view key) const override { return numbers.at(std::string(key)); }
    const std::string& GetString(std::string_view) const override { return text; }
    bool HasConstant(std::string_view key) const override { return numbers.contains(std::string(key)); }
    bool HasStringConstant(std::string_view) const override { return false; }
    // The tests expect the fractions to be dropped before the sum: with 6 copies added the price
    // is 10 + 5 × 6 = 40, where the full values would give 10.8 + 33 = 43.8.
    std::map<std::string, float> numbers{{"extend_buy_limit_base_price", 10.8f},
                                         {"extend_buy_limit_increase_factor", 5.5f}};
    std::string text;
};

struct Loca : kernel::ILoca {
    std::string Get(std::string_view key) const override {
        // The one text with a placeholder shows the amount being filled in. Other keys come back
        // in brackets, which tells a looked-up text from a bare key.
        return key == "extend_buy_limit_text" ? "$amount$ more" : "[" + std::string(key) + "]";
    }
};

struct Popup : kernel::INotification {
    void Close() override { ++closed; }
    int closed = 0;
};

class BuyAgainFlowTest : public ::testing::Test {
protected:
    BuyAgainFlowTest() {
        // The confirmed raise needs the batch manager and the warehouse, which Services() does not
        // carry; the locator provides them, so they are registered before any test runs.
        locator.Provide<kernel::IMessageBus>(&bus);
        locator.Provide<server::IBatchManager>(&batches);
        locator.Provide<server::IBalanceProvider>(&wallet);
        locator.Provide<server::IProductManager>(&warehouse);
        batches.Initialize();
        wallet.Initialize();
        SetPremium(40);
        players.User()->CurrentLevel(21);
        token = bus.Subscribe<kernel::ShowPopupMessage>(
            [this](const kernel::ShowPopupMessage& m) { popups.push_back(m); });
    }
    void SetPremium(std::int64_t premium) {
        // Replaces the whole balance, with every amount but premium at 0.
        wallet.OnUserDataReceived(server::Balance(0, premium, 0, 0, 0, 0));
    }
    BuyAgainServices Services() { return {&shop, &starter, &players, &wallet, &constants, &loca, &bus}; }
    BuyAgainStep Buy() { return BuyAgain("deco_bench", world::Cell::GetCell(8, 12), Services(), sender); }
    const kernel::StandardNotificationData& PopupData(std::size_t i) {
        // The cast to a reference throws if the popup carries another kind of data, and at throws
        // if there is no such popup, so a wrong popup fails the test instead of being read.
        return dynamic_cast<const kernel::StandardNotificationData&>(*popups.at(i).Data());
    }

    testing::FakeServiceLocator locator;
    kernel::MessageBus bus;
    testing::FakeBatchService service;
    // Members are built in this order: batches needs bus and service, wallet needs bus, and
    // warehouse needs shop.
    server::BatchManager batches{bus, &service};
    server::PaymentManager wallet{nullptr, bus, nullptr};
    Shop shop;
    Warehouse warehouse{shop};
    Starter starter;
    Players players;
    Constants constants;
    Loca loca;
    std::shared_ptr<int> sender = std::make_shared<int>(0);
    std::vector<kernel::ShowPopupMessage> popups;
    // Declared last and so destroyed first, while the bus and the popups list that its handler
    // fills still exist.
    kernel::MessageSubscriptionToken token;
};

// Level 21: the limit is 2 + 3 × (11 / 5) = 8, at most 4. The raise costs 10 + 5 × extended.
TEST_F(BuyAgainFlowTest, TheButtonPlacesBuysOffersTheRaiseOrRefuses) {
    struct Case {
        const char* what;
        std::optional<Stack> stack;
        std::uint32_t include, shopCategory;
        const char* constructionType;
        std::int32_t level;
        std::int64_t premium;
        std::vector<std::string> started;
        const char* popup; // the popup type, or none
    };
    // Stored copies win even when the limit is used up. A raise widens the limit: 4 + 3 = 7 leaves
    // room after 4 bought. Once it is used up, the products that get an offer have category 8 or
    // the type enclosure_deco, and the price of 10 must be covered: 10 premium is enough, 9 is
    // not.
    const Case cases[] = {
        {"stored copies, limit used up",
         MakeStack(3, 4, 0),
         64,
         8,
         "decoration",
         21,
         40,
         {"warehouse stack_bench"},
         nullptr},
        {"no stack", std::nullopt, 64, 8, "decoration", 21, 40, {"buy"}, nullptr},
        {"limit left", MakeStack(0, 3, 0), 64, 8, "decoration", 21, 40, {"buy"}, nullptr},
        {"raised limit left", MakeStack(0, 4, 3), 64, 8, "decoration", 21, 40, {"buy"}, nullptr},
        {"used up, affordable decoration",
         MakeStack(0, 4, 0),
         64,
         8,
         "decoration",
         21,
         10,
         {},
         "BigImageStandardNotification"},
        {"used up, affordable enclosure decoration",
         MakeStack(0, 4, 0),
         64,
         0,
         "enclosure_deco",
         21,
         10,
         {},
         "BigImageStandardNotification"},
        {"used up, one short", MakeStack(0, 4, 0), 64, 8, "decoration", 21, 9, {}, "StandardNotification"},
        {"used up, a building", MakeStack(0, 4, 0), 64, 1, "building", 21, 40, {}, "StandardNotification"},
        {"not in the shop", std::nullopt, 0, 8, "decoration", 21, 40, {}, nullptr},
        {"below the shop's level", std::nullopt, 64, 8, "decoration", 11, 40, {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        shop.stack = c.stack;
        shop.product.include = c.include;
        shop.product.shopCategory = c.shopCategory;
        shop.product.constructionType = c.constructionType;
        players.User()->CurrentLevel(c.level);
        SetPremium(c.premium);
        // The cases share one fixture; without clearing these lists a case would be judged by the
        // calls of the one before.
        starter.started.clear();
        popups.clear();
        players.asked.clear();

        Buy();
        EXPECT_EQ(starter.started, c.started);
        ASSERT_EQ(popups.size(), c.popup != nullptr ? 1u : 0u);
        if (c.popup != nullptr) {
            EXPECT_EQ(popups[0].Type(), c.popup);
        }
        // The shop's level is asked, with its popup, for every shop product.
        EXPECT_EQ(players.asked,
                  c.include != 0 ? std::vector<std::int32_t>{12} : std::vector<std::int32_t>{});
    }
}

TEST_F(BuyAgainFlowTest, PlacementsStartNextToTheObjectTurnedAndAsFirstPlacements) {
    // Only a used-up limit prices the raise: the constants are not asked for here.
    constants.numbers.clear();
    shop.stack = MakeStack(2, 0, 0);
    // Copies are in storage, so this call takes the warehouse path; after the reset further down
    // the same call buys.
    Buy();
    EXPECT_EQ(starter.last.PreviousCells[0], world::Cell::GetCell(8, 12));
    EXPECT_EQ(starter.last.PreviousCells[1], std::nullopt);
    EXPECT_EQ(starter.last.PlacementSteps, 1);
    EXPECT_EQ(starter.last.EntityRotation, 180);
    EXPECT_TRUE(starter.last.FirstPlacement);
    EXPECT_TRUE(starter.last.RestartWithBuyAllowed);
    EXPECT_FALSE(starter.last.Drag);
    EXPECT_FALSE(starter.last.DiscardFirstInvalidMsg);

    shop.stack.reset();
    Buy();
    EXPECT_TRUE(starter.last.AskForPremiumConfirmation);
    EXPECT_TRUE(starter.last.FirstPlacement);
}

TEST_F(BuyAgainFlowTest, TheRefusalPopupClosesOnOk) {
    // Category 1 rules out the offer, although the construction type is still decoration and 40
    // premium would cover the price.
    shop.product.shopCategory = 1;
    shop.stack = MakeStack(0, 4, 0);
    Buy();
    const auto& data = PopupData(0);
    EXPECT_EQ(data.Title, "[popup_cant_buy_anymore_title]");
    EXPECT_EQ(data.Text, "[popup_cant_buy_anymore_text]");
    EXPECT_EQ(data.Priority, 90);
    EXPECT_TRUE(data.ImageName.empty());
    ASSERT_EQ(data.Config.NotificationButtons.size(), 1u);
    EXPECT_EQ(data.Config.NotificationButtons[0].Label, "[alert_button_ok]");
    Popup popup;
    // The fake popup counts calls to Close, so 1 shows that the click handler closes it itself,
    // once.
    data.Config.NotificationButtons[0].OnClick(popup);
    EXPECT_EQ(popup.closed, 1);
}

TEST_F(BuyAgainFlowTest, AConfirmedRaisePaysSendsTheCommandAndRaisesTheLimitByOneStep) {
    // Raised twice before: 4 + 6 bought, the next raise costs 10 + 6 × 5.
    shop.stack = MakeStack(0, 10, 6);
    Buy();
    const auto& offer = dynamic_cast<const ExtendBuyLimitPopupData&>(*popups.at(0).Data());
    EXPECT_EQ(offer.Title, "[extend_buy_limit_title]");
    // The 3 is the copies-per-step figure of the product's limits, the same amount that the raise
    // adds after the click.
    EXPECT_EQ(offer.Text, "3 more");
    EXPECT_EQ(offer.ImageName, "bench_skin");
    EXPECT_EQ(offer.Price.Price(), 40u);
    EXPECT_EQ(offer.Price.Currency(), server::Currency::Premium);
    EXPECT_EQ(offer.Priority, 0);
    ASSERT_EQ(offer.Config.NotificationButtons.size(), 1u);
    // The button does not close the popup on its own, so the handler has to do it once the raise
    // is dealt with.
    EXPECT_FALSE(offer.Config.NotificationButtons[0].CloseOnClick);

    Popup popup;
    offer.Config.NotificationButtons[0].OnClick(popup);
    EXPECT_EQ(popup.closed, 1);
    // The price of 40 takes the whole balance: premium equal to the price is enough.
    EXPECT_EQ(wallet.Balance().BalancePremium(), 0);
    // 6 added copies become 9, one step of 3. By the same formula the next raise would cost 10 + 5
    // × 9 = 55.
    EXPECT_EQ(shop.stack->extended, 9);
    EXPECT_EQ(shop.updates, 1);
    // The command is only queued by the click; executing the lazy batch sends it.
    batches.LazyBatch().Execute();
    ASSERT_EQ(service.sent.size(), 1u);
    EXPECT_EQ(service.sent[0].texts[0],
              R"({"command_name":"extendBuyLimit","price_payed":40,"product_id":"product_bench"})");
}

TEST_F(BuyAgainFlowTest, ARaiseTheWalletNoLongerCoversRaisesNothing) {
    shop.stack = MakeStack(0, 4, 0);
    // The offer opens because 40 premium covers the price of 10 at this moment.
    Buy();
    const auto& offer = dynamic_cast<const ExtendBuyLimitPopupData&>(*popups.at(0).Data());
    // Spent elsewhere while the popup was open.
    SetPremium(9);
    Popup popup;
    offer.Config.NotificationButtons[0].OnClick(popup);
    // Having seen the offer is no guarantee: the balance counts again at the click. 9 premium does
    // not pay for 10, so the stack, the update counter, the wallet and the batch stay as they
    // were, yet the popup still closes.
    EXPECT_EQ(shop.stack->extended, 0);
    EXPECT_EQ(shop.updates, 0);
    EXPECT_EQ(wallet.Balance().BalancePremium(), 9);
    EXPECT_EQ(batches.LazyBatch().QueuedCount(), 0u);
    EXPECT_EQ(popup.closed, 1);
}

// Path tiles: the shop's limit (level 21: 4) and no raise; stored tiles first, whatever was bought.
TEST_F(BuyAgainFlowTest, PathTilesPlaceStoredTilesBuyOrRefuseInStepsOfATile) {
    struct Case {
        const char* what;
        std::optional<Stack> stack;
        std::int32_t increase;
        std::int32_t level;
        std::vector<std::string> started;
        bool refused;
    };
    // With an empty stack and the limit used up, BuyAgain would offer this product a raise, since
    // 40 premium covers it; path tiles are refused instead. In the last case the level question
    // comes before the stored tiles, so two of them are not placed at level 11.
    const Case cases[] = {
        {"two stored, limit used up", MakeStack(2, 9, 0), 5, 21, {"warehouse stack_bench"}, false},
        {"no stack", std::nullopt, 5, 21, {"buy"}, false},
        {"empty, limit left", MakeStack(0, 3, 0), 5, 21, {"buy"}, false},
        {"empty, limit used up", MakeStack(0, 4, 0), 5, 21, {}, true},
        // An increase of 1 counts every level: 2 + 3 × 2 at level 12; one of 0 does not grow.
        {"increase 0, one left", MakeStack(0, 1, 0), 0, 12, {"buy"}, false},
        {"increase 0 stays at the start", MakeStack(0, 2, 0), 0, 12, {}, true},
        {"increase 1", MakeStack(0, 8, 0), 1, 12, {}, true},
        {"below the shop's level", MakeStack(2, 0, 0), 5, 11, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        shop.stack = c.stack;
        // An increase of 0 cannot serve as a divisor. Both cases that use it expect the limit to
        // stay at 2 at level 12, so one bought tile leaves room and two do not.
        shop.product.limits.BuyLimitIncrease = c.increase;
        // The cap of 100 stays out of the way of the other increases: a limit of 8 at level 12
        // would be hidden by a cap of 4.
        shop.product.limits.BuyLimitMax = c.increase == 5 ? 4 : 100;
        players.User()->CurrentLevel(c.level);
        starter.started.clear();
        popups.clear();

        BuyAnotherPathTile("deco_bench", world::Cell::GetCell(36, 44), Services(), sender);
        EXPECT_EQ(starter.started, c.started);
        ASSERT_EQ(popups.size(), c.refused ? 1u : 0u);
        if (c.refused) {
            EXPECT_EQ(PopupData(0).Title, "[popup_cant_buy_anymore_title]");
            EXPECT_EQ(PopupData(0).Priority, 90);
        }
        // starter.last is not cleared between cases, so it is read only if this case started a
        // placement.
        if (!c.started.empty()) {
            // Path tiles use a step of 4 where BuyAgain uses 1; the start cell (36, 44) lies on
            // multiples of 4.
            EXPECT_EQ(starter.last.PlacementSteps, 4);
            EXPECT_EQ(starter.last.EntityRotation, 180);
            EXPECT_EQ(starter.last.PreviousCells[0], world::Cell::GetCell(36, 44));
            // A stored tile is no first placement; a bought one is, and asks before spending premium.
            EXPECT_EQ(starter.last.FirstPlacement, c.started[0] == "buy");
        }
    }
}

} // namespace
} // namespace mirelon::park
