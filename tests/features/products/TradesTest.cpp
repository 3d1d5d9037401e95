/*
 * Drives purchases, sales, limit extensions, event rewards and a warehouse placement through the
 * wallet, product manager and batch manager, with fakes at the edges for the server, player,
 * events and statistics. A test typically fills the warehouse, runs a command, then reads the
 * stacks, the balance and the payloads meant for the server. Local state changes at once, while
 * the commands wait in the lazy batch until it is executed; server answers are fed in by hand
 * afterwards. The fixture loads one shared catalogue, so the expected sums follow from its prices.
 */
#include "features/products/BuyEventRewardCommand.h"
#include "features/products/BuyItemCommand.h"
#include "features/products/ProductManager.h"
#include "features/products/ProductManagerSeams.h"
#include "features/products/ProductPurchase.h"
#include "features/products/ProductService.h"
#include "features/products/SellItemCommand.h"
#include "features/products/VOProduct.h"
#include "kernel/services/MessageBus.h"
#include "kernel/values/DateUtils.h"
#include "kernel/values/MongoIdGenerator.h"
#include "park/factories/FactoryEnvironment.h"
#include "park/objects/TypedParkObjectDataProvider.h"
#include "park/records/VOParkObject.h"
#include "park/records/VOParkObjectTemplate.h"
#include "server/account/AccountFakes.h"
#include "server/account/UserService.h"
#include "server/commands/BatchFakes.h"
#include "server/commands/BatchManager.h"
#include "server/commands/ExecutionBatchResult.h"
#include "server/seams/EffectMessage.h"
#include "server/seams/IAction.h"
#include "server/seams/IEventManager.h"
#include "server/seams/IUnlockManager.h"
#include "server/wallet/ExtendBuyLimitCommand.h"
#include "server/wallet/PaymentManager.h"
#include "support/FakeGameConstants.h"
#include "support/FakeServiceLocator.h"
#include "support/RecordedStatistics.h"
#include "support/RecordingRemote.h"
#include "world/entities/GameEntity.h"

#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::features {
namespace {

using json = nlohmann::json;

// A player service whose record requests are recorded.
class Users : public testing::FakeUserManager {
public:
    explicit Users(server::IRemoteServices& remote) : _service(remote, nullptr) {}
    server::UserService& GetUserService() override { return _service; }

private:
    server::UserService _service;
};

// A reward action that records its run and answers its parameters.
class Grant : public server::IAction {
public:
    explicit Grant(json params) : params(std::move(params)) {}
    server::ActionType Type() const override { return server::ActionType::Other; }
    void Execute(server::GlobalActionParams&) override { ++runs; }
    json GetParams() const override { return params; }
    json params;
    int runs = 0;
};

class Events : public server::IEventManager {
public:
    std::vector<server::ActiveEvent> ActiveEvents() const override { return {}; }
    bool IsPiggyBankPaymentPending() const override { return false; }
    // Hands out the vector itself, so a BuyAmount raised by a command is visible to the test in
    // rewards.
    std::vector<server::VOEventReward>* EventRewards() override { return &rewards; }
    std::vector<server::VOEventReward> rewards;
};

// bench costs 100, sells for 20 and has a buy limit of 2 that rises by 3; rex is an animal with no
// limit given; rex_part is a convertible, the kind of product that asks for the trade unlock. The
// terrain test takes entry 0, so bench must stay first.
json Catalogue() {
    const json decoShop = {{"sell_price", 20},     {"price", {{"price", 100}, {"Currency", 0}}},
                           {"buy_limit_start", 2}, {"buy_limit_increase_amount", 3},
                           {"buy_limit_max", 2},   {"shop_categories", {"decoration"}}};
    return json::array(
        {{{"_id", "bench"},
          {"Categories", {"construction"}},
          {"include_category", "include_shop"},
          {"construction_info", {{"construction_type", "Decoration"}, {"object_id", "deco_bench"}}},
          {"shop_info", decoShop}},
         {{"_id", "rex"},
          {"Categories", {"construction"}},
          {"include_category", "include_shop"},
          {"construction_info", {{"construction_type", "Animal"}, {"object_id", "animal_rex"}}},
          {"shop_info", {{"sell_price", 250}, {"price", {{"price", 900}}}, {"shop_categories", {"animal"}}}}},
         {{"_id", "rex_part"},
          {"Categories", {"convertible"}},
          {"convertible_info", {{"result", "rex"}, {"required_amount", 10}}}}});
}

class Unlocks : public server::IUnlockManager {
public:
    bool IsFeatureUnlocked(server::UnlockFeature feature) const override {
        return feature == server::UnlockFeature::trade && trade;
    }
    // Answers true just for the call that opens trade: a second call finds was already true and
    // answers false. Another feature leaves trade as it is.
    bool UnlockFeature(server::UnlockFeature feature) override {
        const bool was = trade;
        trade = trade || feature == server::UnlockFeature::trade;
        return !was && trade;
    }
    void LockFeature(server::UnlockFeature) override { trade = false; }
    bool trade = false;
};

class TradesTest : public ::testing::Test {
protected:
    // Services are provided before the Initialize calls, so code that looks one up through the
    // locator during setup finds it. The body runs after all members exist, which is why events,
    // declared last, can be provided here too.
    TradesTest() {
        locator.Provide<kernel::IMessageBus>(&bus);
        locator.Provide<server::IBatchManager>(&batches);
        locator.Provide<server::IBalanceProvider>(&wallet);
        locator.Provide<server::IProductManager>(&manager);
        locator.Provide<kernel::IGameConstants>(&constants);
        locator.Provide<server::IStatistics>(&statistics);
        locator.Provide<server::IUserManager>(&users);
        locator.Provide<server::IEventManager>(&events);
        constants.factor = 10;
        batches.Initialize();
        wallet.Initialize();
        wallet.OnUserDataReceived(server::Balance(1000, 25, 0, 0, 0, 0));
        manager.Initialize();
        // The reply comes after Initialize, as it comes after RefreshProducts in the terrain test:
        // it answers a catalogue request already made.
        remote.Reply("getProducts", {{"templates", Catalogue()}});
        effectsToken = bus.Subscribe<server::EffectMessage>(
            [this](const server::EffectMessage& m) { effects.push_back(m.Effect); });
    }

    void Warehouse(const json& stacks) { manager.RefreshWarehouseProducts(stacks); }
    // This lookup and the next dereference the result without a check, so the id must be in the
    // loaded catalogue or warehouse.
    VOProduct& Product(const std::string& id) { return *manager.FindProduct(id); }
    VOWarehouseProduct& Stack(const std::string& id) { return *manager.GetWarehouseProductByMongoId(id); }
    // Executes the lazy batch to push queued commands to the fake service, then flattens all
    // batches into one array of payloads. Clearing the record makes each call return just what was
    // sent since the previous one, which lets the unlock test expect an empty array after earlier
    // requests.
    json Sent() {
        batches.LazyBatch().Execute();
        json all = json::array();
        for (const auto& batch : service.sent) {
            for (const json& payload : batch.payloads) {
                all.push_back(payload);
            }
        }
        service.sent.clear();
        return all;
    }
    // Runs a purchase through the wallet and returns the command, so a test can read Executed and
    // the payload or hand it a server result. An empty given leaves the price to the discount or
    // the shop; addToWarehouse false is a direct placement. The amount is not held against the buy
    // limit: three benches go through with a limit of 2.
    std::shared_ptr<BuyItemCommand> Buy(const std::string& id, std::uint32_t amount,
                                        std::optional<server::VOPrice> given, bool addToWarehouse) {
        const VOProduct& product = Product(id);
        auto command = std::make_shared<BuyItemCommand>(product, product.ShopPrice(), amount, nullptr, given,
                                                        addToWarehouse, &seams);
        wallet.ExecuteRequest(*command);
        return command;
    }

    testing::FakeServiceLocator locator;
    // Declared before its users: batches, wallet and manager are constructed with a reference to
    // it, and members are built in this order and destroyed in reverse.
    kernel::MessageBus bus;
    testing::FakeBatchService service;
    server::BatchManager batches{bus, &service};
    server::PaymentManager wallet{nullptr, bus, nullptr};
    testing::FakeGameConstants constants;
    testing::RecordedStatistics statistics;
    testing::RecordingRemote remote;
    Users users{remote};
    ProductService productService{remote};
    kernel::DateUtils clock{[] { return kernel::UtcTime(std::chrono::seconds(1'700'000'000)); },
                            [] { return kernel::TimeSpan{}; }};
    kernel::MongoIdGenerator ids{[] { return std::int64_t{1'700'000'000'000}; }, "device"};
    Unlocks unlocks;
    ProductManager manager{
        productService, bus, &clock, &ids, nullptr, nullptr, kernel::Later<server::IUnlockManager>(unlocks)};
    ProductWarehouseSeams seams{manager};
    std::vector<server::CollectEffect> effects;
    kernel::MessageSubscriptionToken effectsToken;
    Events events;
};

TEST_F(TradesTest, BuyingIntoTheWarehouseMakesOneStackAndSendsItsNewId) {
    Warehouse(json::array());
    ASSERT_TRUE(Buy("bench", 3, std::nullopt, true)->Executed());
    ASSERT_EQ(manager.Stacks().size(), 1u);
    const VOWarehouseProduct& stack = *manager.Stacks()[0];
    // With no stack to add to, the purchase makes one, and the amount goes to all three counters:
    // units held, units that still grant XP and units bought.
    EXPECT_EQ(stack.StackCount, 3);
    EXPECT_EQ(stack.StackXpCount, 3);
    EXPECT_EQ(stack.StackBuyCount, 3);
    EXPECT_FALSE(stack.StackId.IsNull());
    EXPECT_EQ(wallet.Balance().BalanceDefault(), 700);
    // The new stack's id is made on the client and sent along, so both sides can name the stack
    // alike. price_payed is the total, 3 x 100, not the unit price.
    EXPECT_EQ(Sent(), json::array({{{"command_name", "buyItem"},
                                    {"price_payed", 300},
                                    {"id", "bench"},
                                    {"amount", 3},
                                    {"shop_type", "product"},
                                    {"user_product_id", stack.StackId.ToString()}}}));
}

TEST_F(TradesTest, ADirectPlacementLeavesAStackOfNoUnitsThatStillGrantsItsXp) {
    Warehouse(json::array());
    ASSERT_TRUE(Buy("bench", 1, std::nullopt, false)->Executed());
    ASSERT_EQ(manager.Stacks().size(), 1u);
    // The bought unit goes to the park, so the stack holds 0, yet it has to exist because it
    // carries the purchase count and the XP still to be granted.
    EXPECT_EQ(manager.Stacks()[0]->StackCount, 0);
    EXPECT_EQ(manager.Stacks()[0]->StackXpCount, 1);
    EXPECT_EQ(manager.Stacks()[0]->StackBuyCount, 1);
}

TEST_F(TradesTest, ThePriceIsTheGivenOneElseTheDiscountElseTheShops) {
    Warehouse(json::array());
    struct Case {
        const char* name;
        std::optional<std::uint32_t> discount, given;
        std::int64_t paid;
    };
    const Case cases[] = {
        {"the shop's", std::nullopt, std::nullopt, 100},
        {"the discount", 60, std::nullopt, 60},
        {"the given price wins", 60, 30, 30},
    };
    for (const Case& c : cases) {
        Product("bench").Shop()->DiscountPrice(c.discount ? std::optional<server::VOPrice>(server::VOPrice(
                                                                *c.discount, server::Currency::Default))
                                                          : std::nullopt);
        const std::optional<server::VOPrice> given =
            c.given ? std::optional<server::VOPrice>(server::VOPrice(*c.given, server::Currency::Default))
                    : std::nullopt;
        // The wallet is not refilled between rows: it goes from 1000 to 900, 840 and 810, so the
        // price paid is read as a difference.
        const std::int64_t before = wallet.Balance().BalanceDefault();
        const auto bought = Buy("bench", 1, given, true);
        ASSERT_TRUE(bought->Executed()) << c.name;
        EXPECT_EQ(before - wallet.Balance().BalanceDefault(), c.paid) << c.name;
        EXPECT_EQ(json::parse(bought->TransferText())["price_payed"], c.paid) << c.name;
    }
}

TEST_F(TradesTest, SellingCreditsTheLevelBonusAndGivesTheBuyCountBack) {
    // Units and purchase count sit on different stacks of rex: lvl3 holds 2 units with extra data,
    // plain holds none but has 3 purchases. Selling 2 empties lvl3 and lowers plain from 3 to 1,
    // as the count is kept on the stack without extra data.
    Warehouse(json::array({{{"_id", "plain"}, {"product_id", "rex"}, {"count", 0}, {"buy_count", 3}},
                           {{"_id", "lvl3"},
                            {"product_id", "rex"},
                            {"count", 2},
                            {"xp_count", 2},
                            {"info", {{"type", "AnimalUserProductInfo"}, {"level", 3}}}},
                           {{"_id", "other"}, {"product_id", "bench"}, {"count", 1}}}));
    auto sale = std::make_shared<SellItemCommand>(Stack("lvl3"), Product("rex"), 250, 2, std::nullopt);
    ASSERT_TRUE(sale->Execute().Ok());
    // Two units at 250 make 500; the remaining 80 is the bonus for the stack's level, 40 a unit.
    EXPECT_EQ(wallet.Balance().BalanceDefault(), 1000 + 580);
    EXPECT_EQ(Stack("lvl3").StackCount, 0);
    EXPECT_EQ(Stack("plain").StackBuyCount, 1);
    EXPECT_EQ(statistics.stats["_sold"], 2);
    EXPECT_EQ(statistics.stats["rex_sold"], 2);
    // Both changed stacks went to the end of the warehouse.
    EXPECT_EQ(manager.Stacks()[0]->StackId.ToString(), "other");
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0].Sprite, "coin_big");
    EXPECT_EQ(effects[0].Amount, 580);
    // The payload names the stack the units left, not the one whose purchase count went down.
    EXPECT_EQ(Sent(), json::array({{{"command_name", "sellItem"},
                                    {"shop_type", "product"},
                                    {"id", "rex"},
                                    {"amount", 2},
                                    {"user_product_id", "lvl3"}}}));

    // Five sold from a stack whose product was bought three times leave a buy count of 0.
    Warehouse(json::array({{{"_id", "b"}, {"product_id", "bench"}, {"count", 5}, {"buy_count", 3}}}));
    // Here one stack plays both parts, as it has no extra data. Giving back 5 of 3 purchases stops
    // at 0, where a plain subtraction would leave -2.
    ASSERT_TRUE(
        std::make_shared<SellItemCommand>(Stack("b"), Product("bench"), 20, 5, std::nullopt)->Execute().Ok());
    EXPECT_EQ(Stack("b").StackBuyCount, 0);
    EXPECT_EQ(Stack("b").StackCount, 0);
}

TEST_F(TradesTest, ARefusedTradeReadsThePlayerRecordAgain) {
    Warehouse(json::array({{{"_id", "b"}, {"product_id", "bench"}, {"count", 2}}}));
    auto sale = std::make_shared<SellItemCommand>(Stack("b"), Product("bench"), 20, 1, std::nullopt);
    ASSERT_TRUE(sale->Execute().Ok());
    EXPECT_FALSE(remote.Pending("getUser"));
    sale->ActionFailed(server::ExecutionBatchResult("sellItem", false, json{{"message", "no stack"}}));
    EXPECT_TRUE(remote.Pending("getUser"));

    auto purchase = Buy("bench", 1, std::nullopt, true);
    // A refusal can also come inside an answer marked successful: the body carries the error, so
    // ActionDone has to look into it.
    purchase->ActionDone(server::ExecutionBatchResult(
        "buyItem", true, json{{"Result", 1}, {"error_reason", 4}, {"Exception", "limit"}}));
    // The first getUser is still unanswered, and the second refusal asks again all the same.
    EXPECT_EQ(remote.Params("getUser").size(), 2u);
}

TEST_F(TradesTest, ALimitExtensionRaisesTheStackOnlyOnceItIsPaid) {
    Warehouse(json::array({{{"_id", "b"}, {"product_id", "bench"}, {"count", 0}, {"buy_count", 2}}}));
    const VOProduct& bench = Product("bench");
    auto raise = std::make_shared<server::ExtendBuyLimitCommand>(
        bench, server::VOPrice(10, server::Currency::Premium), bench.Shop()->buy_limit_increase_amount);
    wallet.ExecuteRequest(*raise);
    ASSERT_TRUE(raise->Executed());
    // The extension is stored on the stack and the limit is derived from it: 2 from the shop plus
    // 3 bought gives 5. The price of 10 leaves 15 of 25 premium.
    EXPECT_EQ(Stack("b").StackExtendedBuyCount, 3);
    EXPECT_EQ(manager.BuyLimit(bench), 5);
    EXPECT_EQ(wallet.Balance().BalancePremium(), 15);
    EXPECT_EQ(
        Sent(),
        json::array({{{"command_name", "extendBuyLimit"}, {"price_payed", 10}, {"product_id", "bench"}}}));

    // A price the wallet cannot cover raises nothing.
    auto unpaid = std::make_shared<server::ExtendBuyLimitCommand>(
        bench, server::VOPrice(99, server::Currency::Premium), 3);
    wallet.ExecuteRequest(*unpaid);
    EXPECT_FALSE(unpaid->Executed());
    EXPECT_EQ(Stack("b").StackExtendedBuyCount, 3);
    // Nor does an extension without the stack that carries the counts.
    Warehouse(json::array());
    auto orphan = std::make_shared<server::ExtendBuyLimitCommand>(
        bench, server::VOPrice(1, server::Currency::Premium), 3);
    // The price of 1 could be paid from the 15 left, so it is the missing stack that stops the
    // command. It has to do so without charging: the balance stays at 15.
    wallet.ExecuteRequest(*orphan);
    EXPECT_FALSE(orphan->Executed());
    EXPECT_EQ(wallet.Balance().BalancePremium(), 15);
}

TEST_F(TradesTest, AnEventRewardRunsItsActionsOnceAndCountsThePurchase) {
    // Replaces the starting balance: just the event currency is filled, so the reward cannot be
    // paid from another one. Two at 30 leave 40 of 100.
    wallet.OnUserDataReceived(server::Balance(0, 0, 0, 0, 100, 0));
    events.rewards = {{"reward_other", 1}, {"reward_lantern", 2}};
    auto first = std::make_shared<Grant>(json::object());
    auto second = std::make_shared<Grant>(json{{"user_product_id", "s9"}});
    std::uint32_t announced = 0;
    const auto token = bus.Subscribe<EventRewardBoughtMessage>(
        [&](const EventRewardBoughtMessage& m) { announced += m.Amount; });
    auto reward = std::make_shared<BuyEventRewardCommand>(
        EventRewardTemplate{kernel::MongoId(std::string("reward_lantern")), {first, second}}, 2,
        server::VOPrice(30, server::Currency::Event));
    wallet.ExecuteRequest(*reward);
    ASSERT_TRUE(reward->Executed());
    EXPECT_EQ(wallet.Balance().BalanceEvent(), 40);
    // Each action runs once for the whole purchase although the amount is 2; the amount goes into
    // the price, the purchase count (2 + 2 = 4) and the message.
    EXPECT_EQ(first->runs, 1);
    EXPECT_EQ(second->runs, 1);
    EXPECT_EQ(events.rewards[0].BuyAmount, 1u);
    EXPECT_EQ(events.rewards[1].BuyAmount, 4u);
    EXPECT_EQ(announced, 2u);
    // action_params keeps one entry per action in their order, with an empty object for the action
    // that has no parameters.
    EXPECT_EQ(json::parse(reward->TransferText()),
              (json{{"command_name", "buyItem"},
                    {"price_payed", 60},
                    {"id", "reward_lantern"},
                    {"amount", 2},
                    {"shop_type", "event"},
                    {"action_params", {json::object(), {{"user_product_id", "s9"}}}}}));
}

// A bench taken from the warehouse is placed on land: its product's construction data gives the
// terrain rule its flags, where without a catalogue every cell is refused.
TEST_F(TradesTest, AWarehousePlacementPassesTheTerrainRule) {
    json bench = Catalogue()[0];
    bench["construction_info"]["ground_placeable"] = true;
    manager.RefreshProducts();
    remote.Reply("getProducts", {{"templates", json::array({bench})}});
    park::VODecorationTemplate templ;
    templ.Id = "deco_bench";
    park::VODecoration data;
    auto entity = world::GameEntity::Create();
    entity->AddModule(
        std::make_shared<park::TypedParkObjectDataProvider<park::VODecorationTemplate, park::VODecoration>>(
            templ, data, world::GameEntityTypes::DECORATIONS(),
            park::ParkObjectDataProvider::Actions{"c", "u", "r"}));

    park::ParkPlacementEnvironment withCatalogue({}, {}, {}, kernel::Later<park::IWarehouseReturns>(seams));
    // The lookup goes from the entity's template id to the product whose construction_info has
    // that object_id, here deco_bench to bench. The water flag, which the JSON leaves out, reads
    // as false.
    const auto flags = withCatalogue.ProductTerrainFlags(*entity);
    ASSERT_TRUE(flags.has_value());
    EXPECT_TRUE(flags->GroundPlaceable);
    EXPECT_FALSE(flags->WaterPlaceable);
    // A land cell passes (the rule refuses a cell whose water-ness equals GroundPlaceable).
    EXPECT_NE(withCatalogue.IsCellWater(3, 3), flags->GroundPlaceable);

    // The provider refers to templ instead of holding a copy, so this changes what the existing
    // entity reports. No product builds deco_unknown, and the answer is empty rather than a set of
    // default flags.
    templ.Id = "deco_unknown";
    EXPECT_FALSE(withCatalogue.ProductTerrainFlags(*entity).has_value());
    park::ParkPlacementEnvironment withoutCatalogue({}, {}, {});
    EXPECT_FALSE(withoutCatalogue.ProductTerrainFlags(*entity).has_value());
    entity->Dispose();
}

// The first DNA part asks the server to unlock trade; it opens only on the server's yes, parts
// arriving meanwhile send nothing more, and after a refusal the next part asks again.
TEST_F(TradesTest, TheFirstDnaPartAsksTheServerToUnlockTrade) {
    Warehouse(json::array());
    const json unlock = {{"command_name", "unlockFeature"}, {"feature", "trade"}};
    // A new stack each time: only a new stack can bring the first part.
    const auto addPart = [&] {
        manager.CreateAndAddWarehouseProduct("rex_part", 1, 1, 0, std::nullopt, std::nullopt);
    };
    addPart();
    addPart();
    manager.CreateAndAddWarehouseProduct("bench", 1, 1, 0, std::nullopt, std::nullopt);
    // Three stacks were added but one request goes out: the second part finds the request open,
    // and a bench is no part. Sent also sends the batch, so it has to come before Reply.
    EXPECT_EQ(Sent(), json::array({unlock}));
    EXPECT_FALSE(unlocks.trade) << "nothing opens before the server answers";
    service.Reply({false});
    EXPECT_FALSE(unlocks.trade) << "a refusal leaves it locked";

    // The refusal ended the open request, so this part sends a new one.
    addPart();
    EXPECT_EQ(Sent(), json::array({unlock}));
    service.Reply({true});
    EXPECT_TRUE(unlocks.trade);
    addPart();
    EXPECT_EQ(Sent(), json::array()) << "an unlocked trade sends nothing";
}

} // namespace
} // namespace mirelon::features
