/*
 * Checks runs of product placements, from the stock in the warehouse or by purchase, from the
 * start through the follow-up items to the end of the run. The fixture gives the modes fakes for
 * warehouse, purchase, guild, wallet, popups and store, and starts them through a
 * PlacementModeRunner. A commit ends the current mode and reaches CreatingProvider, which logs the
 * anchor, marks the cells as taken and takes one item off the stack; the tests step a frame before
 * they look at the mode that follows. Creation, discarding and window messages share one log, so
 * their order can be compared.
 */
#include "input/modes/InputManager.h"
#include "input/placement/PlacementButtonProvider.h"
#include "input/placement/PlacementKit.h"
#include "input/placement/PlacementMessages.h"
#include "input/placement/PlacementModeRunner.h"
#include "input/placement/PlacementSeams.h"
#include "input/placement/ProductPlacementInputMode.h"
#include "input/placement/ProductPlacementSeams.h"
#include "input/placement/ProductPlacementStarter.h"
#include "kernel/messages/Navigate.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/messages/WindowMessages.h"
#include "kernel/services/MessageBus.h"
#include "park/objects/BuyAgainSeams.h"
#include "park/objects/ParkObjectDataProvider.h"
#include "park/records/ConstructionInfo.h"
#include "park/records/VOParkObject.h"
#include "park/records/VOParkObjectTemplate.h"
#include "park/records/WarehouseProductInfo.h"
#include "platform/json/Reader.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "server/seams/EffectMessage.h"
#include "server/seams/IEffectAnchors.h"
#include "server/seams/IStorePaymentManager.h"
#include "server/wallet/Balance.h"
#include "server/wallet/IBalanceProvider.h"
#include "world/entities/GameEntityType.h"
#include "world/entities/MeshRenderModule.h"
#include "world/factories/GameObjectDefinition.h"
#include "world/factories/placement/PlacementMessages.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

namespace mirelon::input {
namespace {

using testing::At;
using testing::KitObject;
using testing::KitPlaceable;

// A decoration for 100 of the default currency. Tests change the fields before they start a mode.
struct Product : IPlacementShopProduct {
    kernel::MongoId id{std::string("product_bench")};
    std::uint32_t minLevel = 1;
    std::uint32_t shopCategory = 8;
    std::string constructionType = "decoration";
    std::string buildingType;
    bool convertible = false;
    server::VOPrice price{100, server::Currency::Default};
    // Start level, start count, levels per step, increase per step and maximum. This one starts at
    // its maximum of 10, so the limit stays out of the way of tests that don't set their own.
    world::BuyLimits limits{1, 10, 1, 1, 10};

    const kernel::MongoId& Id() const override { return id; }
    std::uint32_t MinLevel() const override { return minLevel; }
    std::string Skin() const override { return "bench_skin"; }
    std::string LocalizedName() const override { return "Bench"; }
    std::uint32_t IncludeCategory() const override { return 64; }
    std::uint32_t ShopCategory() const override { return shopCategory; }
    std::uint32_t ShopSubCategory() const override { return 0; }
    bool IsNew() const override { return false; }
    void IsNew(bool) override {}
    bool HasConvertibleInfo() const override { return convertible; }
    std::optional<park::ConstructionInfo> Construction() const override {
        // Goes through the JSON reader on each call, so a changed constructionType takes effect at
        // once. The value is pasted into the text unescaped and must not contain quotes.
        return platform::json::ReadText<park::ConstructionInfo>(
            R"({"construction_type": ")" + constructionType + R"(", "object_id": "bench"})");
    }
    std::int32_t PlacementXp() const override { return 0; }
    std::optional<std::string> VariantId() const override { return std::nullopt; }
    server::VOPrice ShopPrice() const override { return price; }
    world::BuyLimits ShopBuyLimits() const override { return limits; }
    std::string BuildingType() const override { return buildingType; }
};

// Plain counters that the tests and the other fakes write directly. Info is null here, which means
// there is no frozen or baby state to show; StoredStack supplies one.
struct Stack : IPlacementStack {
    kernel::MongoId id{std::string("stack_1")};
    std::int32_t count = 0;
    std::int32_t buyCount = 0;
    std::int32_t extended = 0;
    std::optional<std::string> cells;
    const kernel::MongoId& Id() const override { return id; }
    std::int32_t Count() const override { return count; }
    std::int32_t XpCount() const override { return 0; }
    const park::WarehouseProductInfo* Info() const override { return nullptr; }
    std::int32_t BuyCount() const override { return buyCount; }
    std::int32_t ExtendedBuyCount() const override { return extended; }
    std::optional<std::string> InfoCells() const override { return cells; }
};

// The products area's product and stack serve the park layer's Buy button too.
struct SharedProduct : Product, park::IBuyAgainProduct {
    std::int32_t ShopMinLevel() const override { return 1; }
    world::BuyLimits ShopBuyLimits() const override { return limits; }
};
struct SharedStack : Stack, park::IBuyAgainStack {
    // Both bases declare the purchase counters, so they are overridden once more here to give the
    // two interfaces one answer from the same fields. The park layer can also write the extended
    // count.
    std::int32_t BuyCount() const override { return buyCount; }
    std::int32_t ExtendedBuyCount() const override { return extended; }
    void ExtendedBuyCount(std::int32_t value) override { extended = value; }
};
// A stack only the park layer knows.
struct ParkOnlyStack : park::IBuyAgainStack {
    kernel::MongoId id{std::string("stack_other")};
    const kernel::MongoId& Id() const override { return id; }
    std::int32_t Count() const override { return 1; }
    std::int32_t BuyCount() const override { return 0; }
    std::int32_t ExtendedBuyCount() const override { return 0; }
    void ExtendedBuyCount(std::int32_t) override {}
};

// One stack per product; created by the first addition.
struct Warehouse : IPlacementWarehouse {
    // The id is ignored, as there is one stack. An emptied stack is hidden unless ignoreCount is
    // set, but the object stays, and with it the purchase count that the limit depends on.
    IPlacementStack* GetWarehouseProductByTemplateId(const kernel::MongoId&, bool ignoreCount) override {
        return stack && (ignoreCount || stack->count > 0) ? stack.get() : nullptr;
    }
    // An amount of 0 still creates the stack, which gives a test an empty one whose buyCount it
    // can preset.
    IPlacementStack* AddWarehouseProduct(const kernel::MongoId&, std::int32_t amount, bool, bool) override {
        if (!stack) {
            stack = std::make_unique<Stack>();
        }
        stack->count += amount;
        return stack.get();
    }
    // Needs a stack from an earlier addition. The removals counter tells an item taken back from
    // one that left the stack by being placed, since CreatingProvider lowers count directly.
    void RemoveWarehouseProduct(const kernel::MongoId&, std::int32_t amount, bool) override {
        stack->count -= amount;
        ++removals;
    }
    std::unique_ptr<Stack> stack;
    int removals = 0;
};

// Books a purchase on the stack's buyCount and leaves count alone, since the buying mode has
// already put a temporary item there. The stack must therefore exist. bought counts calls, not
// items.
struct Purchase : IProductPurchase {
    explicit Purchase(Warehouse& w) : warehouse(w) {}
    void BuyItem(const IPlacementShopProduct&, std::uint32_t amount, world::GameEntity*, bool) override {
        warehouse.stack->buyCount += static_cast<std::int32_t>(amount);
        ++bought;
    }
    Warehouse& warehouse;
    int bought = 0;
};

// The player is in a guild throughout; just the level varies.
struct Guild : IGuildManager {
    bool InGuild() const override { return true; }
    std::int32_t UserMemberLevel() const override { return level; }
    std::int32_t level = 1;
};

// Keeps the popups instead of showing them. A test presses a button by calling the stored
// callback, so it decides when, or whether, the player answers.
struct Popups : IPlacementPopups {
    void ShowPremiumBuy(PremiumBuyPopup popup) override { premium.push_back(std::move(popup)); }
    void ShowInsufficientCurrency(InsufficientCurrencyPopup popup) override {
        shortage.push_back(std::move(popup));
    }
    std::vector<PremiumBuyPopup> premium;
    std::vector<InsufficientCurrencyPopup> shortage;
};

// The stored balance is the one part with content: the sufficiency check passes for any price and
// paying deducts nothing. A shortage in these tests thus comes from the amounts in Balance(), and
// several purchases in a row do not use them up.
struct Wallet : server::IBalanceProvider {
    const server::Balance& Balance() const override { return balance; }
    void Balance(server::Balance) override {}
    void UpdateBalance(const server::IBalanceChange&) override {}
    void RegisterValidator(server::IPriceValidator&, server::PriceType) override {}
    void DeregisterValidator(server::IPriceValidator&, server::PriceType) override {}
    bool ValidatorsReady() const override { return true; }
    server::PaymentFailure HasSufficientBalance(const server::IBasePrice&, std::uint32_t) override {
        return server::PaymentFailure::None;
    }
    std::int64_t Pay(const server::IBasePrice&, std::uint32_t) override { return 0; }
    std::unique_ptr<kernel::ShowPopupMessage> ShowInsufficientAlert(const server::IBasePrice&, std::uint32_t,
                                                                    server::PaymentFailure) override {
        return nullptr;
    }
    std::int32_t GetMaxPossibleBuyAmount(const server::IBasePrice&) override { return 0; }
    server::Balance balance;
};

// Both ways of opening the payment window add to one counter, so a test sees that it was opened
// but not by which call.
struct Store : server::IStorePaymentManager {
    bool PaymentModuleInitialized() const override { return true; }
    void OpenPaymentWindow() override { ++opened; }
    void OpenPaymentWindow(const kernel::Navigate&) override { ++opened; }
    int opened = 0;
};

// The create command: the placed item leaves its stack.
class CreatingProvider : public park::ParkObjectDataProvider {
public:
    // The log and the set of placed cells belong to the fixture and are held by reference, so the
    // providers of all entities write to the same ones.
    CreatingProvider(park::VOParkObjectTemplate& t, park::VOParkObject& d, std::vector<std::string>& log,
                     std::set<std::pair<int, int>>& placed)
        : ParkObjectDataProvider(t, d, world::GameEntityTypes::DECORATIONS(), {"createDecoration", "", ""}),
          _log(log), _placed(placed) {}
    void CommitEntityCreation(const park::IPlaceableProduct&, park::IWarehouseStack* stack) override {
        const world::Cell cell = Owner()->Spatial()->GetCell();
        _log.push_back("create at " + std::to_string(cell.X()) + "," + std::to_string(cell.Y()));
        // All cells of the footprint are marked, not just the anchor, so the next object finds its
        // anchor refused on any cell this one covers.
        for (const world::Cell taken : Owner()->Spatial()->OccupiedCells()) {
            _placed.insert({taken.X(), taken.Y()});
        }
        // A null pointer or a stack of another kind makes the cast null, and nothing is counted
        // down. StoredStack and SharedStack derive from Stack and are counted.
        if (auto* counted = dynamic_cast<Stack*>(stack)) {
            --counted->count;
        }
    }

private:
    std::vector<std::string>& _log;
    std::set<std::pair<int, int>>& _placed;
};

// Keeps what the modes refer to alive for the whole test: entities, their records and the fakes.
class ProductPlacementTest : public ::testing::Test {
protected:
    ProductPlacementTest() {
        wallet.balance.UpdateBalance(server::Currency::Default, 1000);
        tokens.push_back(
            bus.Subscribe<kernel::ReopenWindowMessage>([this](const kernel::ReopenWindowMessage& m) {
                // The flags become words in the entry: "reopen reset product" means that the sub
                // token alone is reset and a product is named, while a bare "reopen" has neither.
                log.push_back(std::string("reopen") + (m.OnlyResetSubToken() ? " reset" : "") +
                              (m.ProductId() ? " product" : ""));
            }));
        tokens.push_back(bus.Subscribe<DelayWarehouseSelectionMessage>(
            [this](const DelayWarehouseSelectionMessage&) { log.push_back("delay selection"); }));
    }

    // Stands in for the entity factory. Each object starts at (0, 0) and the mode moves it to its
    // place. width is read here, so a test sets it before the mode is started.
    world::GameEntityPtr Make(const IPlacementShopProduct&) {
        KitPlaceable* placeable = nullptr;
        world::GameEntityPtr entity = KitObject(At(0, 0), width, width, &placeable);
        // Copied when the object is made, so later changes to the fixture's set do not reach it.
        // The lambda below looks placed up at each check and does see cells taken in the meantime.
        placeable->blocked = blocked;
        placeable->blockedBy = [this](Cell c) { return placed.contains({c.X(), c.Y()}); };
        // The provider keeps working with a reference to its record, and the vector may grow with
        // the next object, so each record has its own allocation.
        records.push_back(std::make_unique<park::VOParkObject>());
        entity->AddModule(std::make_shared<CreatingProvider>(templ, *records.back(), log, placed));
        entities.push_back(entity);
        return entity;
    }

    // Returned by value, yet pointing into the fixture, so a mode must not outlive it. A test may
    // adjust its copy before passing it on.
    ProductPlacementServices Services() {
        ProductPlacementServices services;
        services.Move.Bus = &bus;
        services.Move.Input = &input;
        services.Move.Loop = &loop;
        services.CreateEntity = [this](const IPlacementShopProduct& p, const park::DataParams&) {
            return Make(p);
        };
        // Dropping the fixture's reference is how a test can tell that a mode gave its object
        // back: entities is empty afterwards.
        services.DiscardEntity = [this](const world::GameEntityPtr& e) {
            log.push_back("discard " + std::to_string(e->Spatial()->GetCell().X()));
            std::erase(entities, e);
        };
        services.Warehouse = &warehouse;
        services.Runner = &runner;
        // Read through a callback at the time of the check, so a level set after the services were
        // built still counts.
        services.PlayerLevel = [this] { return level; };
        services.Balance = &wallet;
        services.Purchase = &purchase;
        services.Guild = &guild;
        services.Popups = &popups;
        services.Store = &store;
        return services;
    }

    // Gives null when no product placement is running. A buying mode passes this cast too, so
    // tests that mean a placement from stock also check that CurrentBuy() is null.
    ProductPlacementInputMode* Current() {
        return dynamic_cast<ProductPlacementInputMode*>(input.GetCurrentInputMode());
    }
    BuyProductPlacementInputMode* CurrentBuy() {
        return dynamic_cast<BuyProductPlacementInputMode*>(input.GetCurrentInputMode());
    }
    // Dereferences the current mode, so a product placement must be running.
    Cell CellOfCurrent() { return Current()->Entity()->Spatial()->GetCell(); }
    void Frame() { loop.Step(0.0f); }
    void Commit() { input.StopInputMode(InputModeStop::Commit); }

    platform::FrameLoop loop;
    kernel::MessageBus bus;
    InputManager input;
    Warehouse warehouse;
    Purchase purchase{warehouse};
    Guild guild;
    Popups popups;
    Wallet wallet;
    Store store;
    Product product;
    park::VODecorationTemplate templ;
    std::vector<std::unique_ptr<park::VOParkObject>> records;
    std::vector<world::GameEntityPtr> entities;
    std::set<std::pair<int, int>> blocked;
    // Cells of the objects placed so far.
    std::set<std::pair<int, int>> placed;
    int width = 1;
    std::int32_t level = 10;
    std::vector<std::string> log;
    std::vector<kernel::MessageSubscriptionToken> tokens;
    // Last: its modes refer to everything above.
    PlacementModeRunner runner{input, loop};
};

TEST_F(ProductPlacementTest, TheLastWarehouseItemTurnsIntoBuyingNextToIt) {
    // The price is in premium currency because that is what brings up the question before the
    // first purchase.
    product.price = server::VOPrice(5, server::Currency::Premium);
    wallet.balance.UpdateBalance(server::Currency::Premium, 50);
    warehouse.AddWarehouseProduct(product.id, 3, true, false);
    // Placed from the warehouse bar with the shop unlocked.
    runner.Start(std::make_unique<ProductPlacementInputMode>(
        product, false, false, std::nullopt, 1, nullptr, true, 180, true, park::DataParams{}, Services()));
    Frame();
    EXPECT_EQ(CellOfCurrent(), At(0, 0));
    // The object starts at (0, 0); the second finds that cell taken and goes to (1, 0). These two
    // give the direction, and the third continues to (2, 0).
    for (int item = 0; item < 3; ++item) {
        Commit();
        Frame();
    }
    // Each item went one place further along the row the first two started.
    EXPECT_EQ(log, (std::vector<std::string>{"create at 0,0", "create at 1,0", "create at 2,0",
                                             "reopen reset product"}));
    ASSERT_NE(CurrentBuy(), nullptr);
    EXPECT_EQ(CellOfCurrent(), At(3, 0));
    // The first previous cell is the latest one, so the purchase carries on at (3, 0) from the row
    // laid out of the stock.
    EXPECT_EQ(CurrentBuy()->PrevCells[0], At(2, 0));
    EXPECT_EQ(warehouse.stack->count, 1); // the buy mode's temporary item

    // The first purchase of the run asks; the object waits for the answer.
    log.clear();
    Commit();
    ASSERT_EQ(popups.premium.size(), 1u);
    EXPECT_EQ(purchase.bought, 0);
    EXPECT_EQ(popups.premium[0].Image, "bench_skin");
    // Agreeing finishes the commit that was held back: the object is created at (3, 0), the
    // purchase is booked, and the next buying mode takes over the answer.
    popups.premium[0].OnBuy();
    EXPECT_EQ(purchase.bought, 1);
    Frame();
    ASSERT_NE(CurrentBuy(), nullptr);
    EXPECT_FALSE(CurrentBuy()->AsksForPremiumConfirmation());

    // Later purchases of the run are not asked again.
    Commit();
    EXPECT_EQ(popups.premium.size(), 1u);
    EXPECT_EQ(purchase.bought, 2);
    EXPECT_EQ(log, (std::vector<std::string>{"create at 3,0", "create at 4,0"}));
}

// The popularity of a placed decoration flies from the object to the HUD's counter; one without
// popularity sends nothing.
TEST_F(ProductPlacementTest, APlacedObjectsPopularityFliesToTheHud) {
    // Ten screen units per cell make the source cell readable from the effect: cell (1, 1) gives
    // (10, 10), while the anchor cell would give (0, 0).
    struct Anchors : server::IEffectAnchors {
        server::ScreenPoint CanvasMainSize() const override { return {800, 600}; }
        server::ScreenPoint DefaultCurrencyTarget() const override { return {}; }
        server::ScreenPoint PopularityTarget() const override { return {700, 20}; }
        server::ScreenPoint ProductDropTarget() const override { return {}; }
        server::ScreenPoint CellToScreenPosition(std::int32_t x, std::int32_t y) const override {
            return {static_cast<float>(x * 10), static_cast<float>(y * 10)};
        }
    } anchors;
    std::vector<server::CollectEffect> effects;
    tokens.push_back(bus.Subscribe<server::EffectMessage>(
        [&](const server::EffectMessage& m) { effects.push_back(m.Effect); }));
    // With one cell the centre and the anchor would coincide; 4 x 4 keeps them apart.
    width = 4;
    warehouse.AddWarehouseProduct(product.id, 2, true, false);
    ProductPlacementServices services = Services();
    services.EffectAnchors = &anchors;
    // The objects share this template by reference. Setting the popularity to 0 further down
    // therefore also reaches the second object, which by then already exists.
    templ.popularity = 3;
    runner.Start(std::make_unique<ProductPlacementInputMode>(product, false, false, std::nullopt, 1, nullptr,
                                                             false, 180, true, park::DataParams{}, services));
    Frame();
    Commit();
    Frame();
    // The second item of the stack, of a template without popularity.
    templ.popularity = 0;
    ASSERT_NE(Current(), nullptr);
    Commit();
    Frame();
    // Two objects were placed, but the second had no popularity and added no effect.
    ASSERT_EQ(effects.size(), 1u);
    const server::CollectEffect& effect = effects[0];
    EXPECT_EQ(effect.Sprite, "visitor_big");
    EXPECT_EQ(effect.Amount, 3);
    // From the barycentre (1.5, 1.5) of the 4 x 4 object at (0, 0): cell (1, 1).
    EXPECT_EQ(effect.Start.X, 10.0f);
    EXPECT_EQ(effect.Start.Y, 10.0f);
    EXPECT_EQ(effect.Target.X, 700.0f);
    EXPECT_EQ(effect.EffectName, "CollectEffect");
    EXPECT_TRUE(effect.Drop);
    EXPECT_FLOAT_EQ(effect.Duration, 0.75f);
    EXPECT_EQ(effect.SortingOrder, 5);
    EXPECT_FALSE(effect.DropType.has_value());
}

TEST_F(ProductPlacementTest, TheBuyButtonOfAPlacedObjectStartsTheStoredOrTheBuyingPlacement) {
    // These two serve as product and stack for both layers, so the starter can pass what the park
    // layer hands it on to a placement mode.
    SharedProduct bench;
    SharedStack stored;
    stored.count = 2;
    ProductPlacementStarter starter(Services());
    park::PlacementStart start;
    start.PreviousCells = {At(5, 5), std::nullopt};
    start.PlacementSteps = 4;
    starter.StartWarehousePlacement(bench, stored, start);
    Frame();
    ASSERT_NE(Current(), nullptr);
    EXPECT_EQ(CurrentBuy(), nullptr);
    // The mode works on the very stack that was passed in; the fixture's warehouse is empty, so a
    // lookup there could not have found it.
    EXPECT_EQ(Current()->Stack(), &stored);
    EXPECT_EQ(Current()->PrevCells[0], At(5, 5));

    // A stack the placements cannot read starts nothing: the stored placement stays.
    ParkOnlyStack other;
    starter.StartWarehousePlacement(bench, other, start);
    Frame();
    EXPECT_EQ(Current()->Stack(), &stored);

    starter.StartBuyPlacement(bench, park::PlacementStart{});
    Frame();
    ASSERT_NE(CurrentBuy(), nullptr);
    // A run begun from the Buy button is a new one, so it has no earlier agreement to rely on.
    EXPECT_TRUE(CurrentBuy()->AsksForPremiumConfirmation());
}

TEST_F(ProductPlacementTest, WithTheShopLockedTheRunEndsWithTheLastItem) {
    warehouse.AddWarehouseProduct(product.id, 1, true, false);
    // The seventh argument is false here and true in the first test, where the run turns to buying
    // after the last item. Without it the window is reopened and input returns to the default
    // mode.
    runner.Start(std::make_unique<ProductPlacementInputMode>(
        product, false, false, std::nullopt, 1, nullptr, false, 180, true, park::DataParams{}, Services()));
    Frame();
    Commit();
    EXPECT_EQ(log, (std::vector<std::string>{"create at 0,0", "reopen reset product"}));
    EXPECT_TRUE(input.IsDefaultInputMode());
}

TEST_F(ProductPlacementTest, ARowGoesOnInItsDirectionAndABlockedStartLooksAround) {
    width = 2;
    warehouse.AddWarehouseProduct(product.id, 5, true, false);
    runner.Start(std::make_unique<ProductPlacementInputMode>(
        product, false, false, PreviousCells{At(10, 20), At(8, 20)}, 1, nullptr, false, 180, true,
        park::DataParams{}, Services()));
    Frame();
    // The step from (8, 20) to (10, 20) is 2, exactly one footprint, so the row continues at 10 +
    // 2 = 12.
    EXPECT_EQ(CellOfCurrent(), At(12, 20));
    input.StopInputMode(InputModeStop::Cancel);

    // Previous cells too far apart for a row: the object goes to the cell and, blocked there, one
    // footprint further.
    blocked = {{30, 30}};
    // (20, 30) and (30, 30) are 10 apart with a footprint of 2, so there is no row to continue.
    // The object tries (30, 30) itself, is refused there and moves by 2 to (32, 30).
    runner.Start(std::make_unique<ProductPlacementInputMode>(
        product, false, false, PreviousCells{At(30, 30), At(20, 30)}, 1, nullptr, false, 180, true,
        park::DataParams{}, Services()));
    Frame();
    EXPECT_EQ(CellOfCurrent(), At(32, 30));
}

TEST_F(ProductPlacementTest, TheBuyLimitEndsTheRunAfterItsLastPurchase) {
    // Start 2, one more every 5 levels above 10, at most 4: level 22 gives 4.
    product.limits = world::BuyLimits{10, 2, 5, 1, 4};
    level = 22;
    // Adding nothing creates the stack, so that the 3 earlier purchases can be noted on it. The
    // limit at level 22 is 2 + (22 - 10) / 5 = 4, which leaves one.
    warehouse.AddWarehouseProduct(product.id, 0, true, false);
    warehouse.stack->buyCount = 3;
    runner.Start(std::make_unique<BuyProductPlacementInputMode>(product, false, false, std::nullopt, 1, 180,
                                                                true, true, Services()));
    Frame();
    ASSERT_NE(CurrentBuy(), nullptr);
    EXPECT_EQ(CurrentBuy()->PurchasesLeft(), 1);
    Commit();
    EXPECT_EQ(purchase.bought, 1);
    // The purchase used up the limit, so no further mode follows. Unlike the end of a run from
    // stock, the reopen names no product and resets nothing, and the warehouse selection is
    // delayed after it.
    EXPECT_EQ(log, (std::vector<std::string>{"create at 0,0", "reopen", "delay selection"}));
    EXPECT_TRUE(input.IsDefaultInputMode());

    // With the limit used up a new run does not start at all.
    log.clear();
    runner.Start(std::make_unique<BuyProductPlacementInputMode>(product, false, false, std::nullopt, 1, 180,
                                                                true, true, Services()));
    // Checked without a frame in between: the refusal happens during the start. The count of 0
    // below shows that no temporary item stays behind.
    EXPECT_TRUE(input.IsDefaultInputMode());
    EXPECT_EQ(purchase.bought, 1);
    EXPECT_EQ(warehouse.stack->count, 0);
}

TEST_F(ProductPlacementTest, CancellingABuyRemovesTheTemporaryItemAndTheEntity) {
    runner.Start(std::make_unique<BuyProductPlacementInputMode>(product, false, false, std::nullopt, 1, 180,
                                                                true, true, Services()));
    Frame();
    // The buying mode puts one item on the stack while it runs, so that placing a purchase can
    // take it off again like a stored one.
    EXPECT_EQ(warehouse.stack->count, 1);
    EXPECT_EQ(entities.size(), 1u);
    input.StopInputMode(InputModeStop::Cancel);
    EXPECT_EQ(warehouse.stack->count, 0);
    // One removal shows that the mode took its item back; a placement would have lowered the count
    // without going through the warehouse.
    EXPECT_EQ(warehouse.removals, 1);
    EXPECT_TRUE(entities.empty());
    EXPECT_EQ(purchase.bought, 0);
}

TEST_F(ProductPlacementTest, AGuildProductFromAPlacedObjectIsRefusedBelowTheGuildLevel) {
    // The product's minimum level of 5 is compared with the guild level here. The player level of
    // 10 would be enough, so the refusal can't come from that.
    product.shopCategory = server::ProductFlags::shop_guild;
    product.minLevel = 5;
    guild.level = 4;
    // The "buy" action of a placed object hands in that object's cell.
    runner.Start(std::make_unique<BuyProductPlacementInputMode>(
        product, false, false, PreviousCells{At(6, 6), std::nullopt}, 1, 180, true, true, Services()));
    EXPECT_TRUE(input.IsDefaultInputMode());
    EXPECT_TRUE(entities.empty());
    EXPECT_EQ(warehouse.stack->count, 0);
    // There is money enough, so the refusal must not look like a shortage.
    EXPECT_TRUE(popups.shortage.empty());

    // A guild level equal to the minimum is sufficient.
    guild.level = 5;
    runner.Start(std::make_unique<BuyProductPlacementInputMode>(
        product, false, false, PreviousCells{At(6, 6), std::nullopt}, 1, 180, true, true, Services()));
    EXPECT_NE(CurrentBuy(), nullptr);
}

TEST_F(ProductPlacementTest, ShortOfCoinsTheStartShowsTheShortagePopup) {
    // One short of the price of 100, the closest case that has to be refused.
    wallet.balance.UpdateBalance(server::Currency::Default, 99);
    runner.Start(std::make_unique<BuyProductPlacementInputMode>(product, false, false, std::nullopt, 1, 180,
                                                                true, true, Services()));
    EXPECT_TRUE(input.IsDefaultInputMode());
    ASSERT_EQ(popups.shortage.size(), 1u);
    EXPECT_EQ(popups.shortage[0].Title, "purchase_error_balance_default_title");
    EXPECT_EQ(popups.shortage[0].Text, "purchase_error_balance_default_text");
    // Without premium currency to trade, the button leads to the premium shop.
    EXPECT_EQ(popups.shortage[0].ButtonLabel, "purchase_go_to_bank_premium");
    popups.shortage[0].OnButton();
    EXPECT_EQ(store.opened, 1);

    // Short of premium currency: the payment window instead of a popup.
    product.price = server::VOPrice(5, server::Currency::Premium);
    runner.Start(std::make_unique<BuyProductPlacementInputMode>(product, false, false, std::nullopt, 1, 180,
                                                                true, true, Services()));
    // The counter goes from 1 to 2 while the number of popups stays at 1, so this start went
    // straight to the payment window.
    EXPECT_EQ(store.opened, 2);
    EXPECT_EQ(popups.shortage.size(), 1u);
}

TEST_F(ProductPlacementTest, NothingIsCommittedOnARefusedSpot) {
    warehouse.AddWarehouseProduct(product.id, 2, true, false);
    runner.Start(std::make_unique<ProductPlacementInputMode>(
        product, false, false, std::nullopt, 1, nullptr, false, 180, true, park::DataParams{}, Services()));
    Frame();
    auto* placeable = Current()->Entity()->GetModule<KitPlaceable>();
    // Set after the mode has found its spot, and for every cell, so that no neighbouring place can
    // take the object instead.
    placeable->blockEverywhere = true;
    Commit();
    // Stopping with Commit ends the mode even though the spot is refused. The object is discarded
    // and both items stay in stock.
    EXPECT_EQ(warehouse.stack->count, 2);
    EXPECT_TRUE(entities.empty());
}

TEST_F(ProductPlacementTest, TheBarShowsThePriceAndBuyCountOfAPurchase) {
    // Records the latest call for each display. The position is cut to whole numbers to keep the
    // text comparable. It is declared before the graph, so it outlives the bar that points to it.
    struct Displays : IPlacementPriceDisplays {
        void ShowPrice(const server::VOPrice& p, platform::Vector2 at) override {
            shown = "price " + std::to_string(p.Price()) + " at " + std::to_string(static_cast<int>(at.x));
        }
        void HidePrice() override { shown = "no price"; }
        void ShowBuyCount(const server::IProduct& p) override { count = p.Id().ToString(); }
        void HideBuyCount() override { count = "none"; }
        std::string shown;
        std::string count;
    } displays;
    platform::SceneGraph graph{loop};
    auto& bar = graph.CreateObject("PlacementButtons").AddComponent<PlacementButtonProvider>();
    PlacementButtonServices barServices;
    barServices.Bus = &bus;
    barServices.Input = &input;
    barServices.Displays = &displays;
    bar.Connect(barServices);
    Frame();

    runner.Start(std::make_unique<BuyProductPlacementInputMode>(product, false, false, std::nullopt, 1, 180,
                                                                true, true, Services()));
    // No frame passes between the start and this check, so the bar takes over the price and the
    // product while the mode is starting.
    EXPECT_EQ(displays.shown, "price 100 at 27");
    EXPECT_EQ(displays.count, "product_bench");
    input.StopInputMode(InputModeStop::Cancel);

    warehouse.AddWarehouseProduct(product.id, 1, true, false);
    runner.Start(std::make_unique<ProductPlacementInputMode>(
        product, false, false, std::nullopt, 1, nullptr, false, 180, true, park::DataParams{}, Services()));
    // An item from stock costs nothing now, so both displays must be hidden and not merely left as
    // they were.
    EXPECT_EQ(displays.shown, "no price");
    EXPECT_EQ(displays.count, "none");
    input.StopInputMode(InputModeStop::Cancel);
}

// An animal product of the raptor species, possibly of a colour variant.
struct AnimalProduct : Product {
    // Replaces the decoration with an animal whose object id is a prefix of its variant ids; the
    // colour part is what remains after the id is taken away.
    std::optional<park::ConstructionInfo> Construction() const override {
        return platform::json::ReadText<park::ConstructionInfo>(
            R"({"construction_type": "Animal", "object_id": "animal_raptor"})");
    }
    std::optional<std::string> VariantId() const override { return variant; }
    std::optional<std::string> variant;
};

struct StoredStack : Stack {
    // Supplies the frozen and baby flags that the plain Stack leaves out by returning null.
    const park::WarehouseProductInfo* Info() const override { return &info; }
    park::WarehouseProductInfo info;
};

// Its presence on the entity is what the test varies. It reports no construction in progress, so
// the frozen look does not depend on that answer.
struct ArrivalTimer : world::GameEntityModule, world::IConstructionStateModule {
    bool UnderConstruction() const override { return false; }
    float GetRemainingCompletionTimePercent() const override { return 0.0f; }
};

TEST_F(ProductPlacementTest, AStoredAnimalIsShownFrozenOrAsABabyInItsVariant) {
    struct Case {
        bool animal;
        bool timer;
        bool frozen;
        bool baby;
        std::optional<std::string> variant;
        bool low;
        std::optional<std::string> state;
    };
    // The state name is put together from colour, "_baby" and "_low", in that order:
    // "animal_raptor_red" without "animal_raptor" leaves "_red", which gives "_red_baby_low" for a
    // baby on low graphics. The id is removed wherever it occurs, as the doubled variant shows.
    // Frozen with a timer overrides all parts with "construction".
    const Case cases[] = {
        {true, true, true, true, "animal_raptor_red", true, "construction"},
        {true, false, true, false, std::nullopt, false, std::nullopt}, // frozen without a timer: as stored
        {true, false, false, true, "animal_raptor_red", true, "_red_baby_low"},
        {true, false, false, true, std::nullopt, false, "_baby"},
        {true, false, false, false, std::nullopt, true, "_low"},
        {true, false, false, false, "animal_raptor_redanimal_raptor", false, "_red"},
        {false, false, false, false, std::nullopt, true, "_red"}, // only animals have these states
    };
    for (const Case& c : cases) {
        AnimalProduct raptor;
        raptor.variant = c.variant;
        StoredStack stack;
        stack.count = 1;
        stack.info.Frozen = c.frozen;
        stack.info.Baby = c.baby;
        world::MeshRenderModule* renderer = nullptr;
        ProductPlacementServices services = Services();
        services.LowGraphics = c.low;
        services.CreateEntity = [&](const IPlacementShopProduct&, const park::DataParams&) {
            world::GameEntityPtr entity = KitObject(At(6, 6), 2, 2);
            auto mesh = std::make_shared<world::MeshRenderModule>(bus);
            for (const char* state : {"_red", "_baby", "_low", "_red_baby_low", "construction"}) {
                mesh->AddRenderState(std::string(state));
            }
            // The state without a name is the default look, expected for a frozen animal that has
            // no timer.
            mesh->AddRenderState(std::nullopt);
            entity->SetRenderer(mesh);
            // Starts from a state other than the default, so that a mode which sets the default
            // can be told from one which leaves the renderer alone, as the last case requires.
            mesh->SetState("_red");
            renderer = mesh.get();
            auto definition = std::make_shared<world::GameObjectDefinition>();
            // Four cells for the adult and one for the baby make the footprint in use visible from
            // the cell count.
            definition->Occupation = world::CellSet(0, 0, 2, 2);
            definition->BabyOccupation = world::CellSet(0, 0, 1, 1);
            entity->AddModule(definition);
            if (c.animal) {
                entity->AddModule(std::make_shared<testing::KitAnimalData>());
            }
            if (c.timer) {
                entity->AddModule(std::make_shared<ArrivalTimer>());
            }
            entities.push_back(entity);
            return entity;
        };

        // The mode is constructed but not started: the look and the footprint are settled in its
        // constructor.
        ProductPlacementInputMode mode(raptor, false, false, std::nullopt, 1, &stack, false, 180, true,
                                       park::DataParams{}, services);
        EXPECT_EQ(renderer->State(), c.state) << c.variant.value_or("-") << " low " << c.low;
        // In the first case the animal is a baby but is shown frozen with a timer, and so it keeps
        // the full 4 cells.
        const bool babyFootprint = c.animal && c.baby && !(c.frozen && c.timer);
        EXPECT_EQ(mode.Entity()->Spatial()->OccupiedCells().Count(), babyFootprint ? 1 : 4);
        // Changing the footprint must not shift the object from its anchor.
        EXPECT_EQ(mode.Entity()->Spatial()->GetCell(), At(6, 6));
    }
}

// The limit counts bytes, not digits: ten digits are five bytes and exceed 4. Upper and lower case
// both work, and an empty text is a valid result with no bytes, unlike the rejected ones. An odd
// digit count, a letter beyond f or a space rejects the whole text instead of giving the part
// before it.
TEST(HexToBytes, TakesOnlyWholeHexBytesWithinTheLimit) {
    EXPECT_EQ(HexToBytes("00ff7A", 8), (std::vector<std::uint8_t>{0x00, 0xff, 0x7a}));
    EXPECT_EQ(HexToBytes("", 8), std::vector<std::uint8_t>{});
    for (const char* bad : {"0", "0g", "zz", "0 ", "00ff00ff00"}) {
        EXPECT_FALSE(HexToBytes(bad, 4).has_value()) << bad;
    }
}

} // namespace
} // namespace mirelon::input
