/*
 * Covers crafting parts: completing a stack into its result, milling parts into amber, and the
 * list and card values the DNA window shows. The fixture connects a real ProductManager, wallet
 * and batch manager to recording fakes and feeds them a small catalogue. A test loads its stacks
 * with RefreshWarehouseProducts, runs a command, and then compares stacks, balances, messages and
 * the payloads returned by Sent. DnaListTest builds on the same fixture and passes the manager's
 * stacks to the list function. The booster event is shared state that a test switches through
 * events.running, and it affects both prices and amber gain.
 */
#include "features/products/dna/DnaParts.h"

#include "features/products/ProductManager.h"
#include "features/products/ProductService.h"
#include "features/products/VOWarehouseProduct.h"
#include "features/products/dna/DnaList.h"
#include "kernel/services/MessageBus.h"
#include "kernel/values/DateUtils.h"
#include "kernel/values/MongoIdGenerator.h"
#include "server/commands/BatchFakes.h"
#include "server/commands/BatchManager.h"
#include "server/seams/EffectMessage.h"
#include "server/wallet/PaymentManager.h"
#include "support/FakeServiceLocator.h"
#include "support/RecordedStatistics.h"
#include "support/RecordingRemote.h"

#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::features {
namespace {

using json = nlohmann::json;

// Every part shares the same crafting figures: 5 amber or 3 premium per missing part, and 2 amber
// gained per milled part. The expected prices below rest on these numbers.
json Part(const char* id, const char* result, const char* type, int required, const char* rarity,
          json shop = nullptr) {
    json part = {{"_id", id},
                 {"Categories", {"convertible"}},
                 {"Rarity", rarity},
                 {"convertible_info", {{"result", result}, {"required_amount", required}, {"type", type}}},
                 {"crafting_info",
                  {{"required_amber", 5}, {"amber_gain", 2}, {"alternative_crafting_price_per_part", 3}}}};
    // Without shop categories the whole shop_info entry is left out, which is what puts a part
    // under misc in the list test.
    if (!shop.is_null()) {
        part["shop_info"] = {{"shop_categories", shop}};
    }
    return part;
}

// The parts differ in rarity, result type or shop category so that each sorting and filtering rule
// has a part to act on. The rex entry is the product that the product parts build, and its skin is
// the sprite expected on completion.
json Catalogue() {
    return json::array({Part("rex_part", "rex", "product", 10, "Rare"),
                        Part("chest_part", "booster_gold", "booster", 4, "Epic"),
                        Part("old_part", "rex", "product", 10, "Legendary"),
                        Part("common_part", "rex", "product", 10, "Common"),
                        Part("plain_part", "rex", "product", 10, "None"),
                        Part("grass_part", "rex", "product", 10, "Rare", json{"animal", "grass"}),
                        Part("deco_part", "rex", "product", 10, "Rare", json{"decoration", "flower"}),
                        {{"_id", "rex"}, {"Categories", {"construction"}}, {"Skin", "rex_skin"}}});
}

class Boosters : public IDnaBoosterGrant {
public:
    // The id is recorded even when known is false, so added shows what was asked for, not what was
    // granted.
    std::optional<kernel::MongoId> AddBooster(const std::string& id) override {
        added.push_back(id);
        return known ? std::optional<kernel::MongoId>(kernel::MongoId("booster-" + id)) : std::nullopt;
    }
    std::vector<std::string> added;
    bool known = true;
};

class Events : public IDnaBoosterEvents {
public:
    const IDnaBoosterEvent* ActiveBoosterEvent() const override { return running ? &rules : nullptr; }
    // The first figure is the percentage of the completion price that is kept, the second the
    // percentage used for milled amber. With 50, a price of 15 becomes 7.
    DnaBoosterEventRules rules{50, 150};
    bool running = false;
};

class DnaPartsTest : public ::testing::Test {
protected:
    DnaPartsTest() {
        locator.Provide<kernel::IMessageBus>(&bus);
        locator.Provide<server::IBatchManager>(&batches);
        locator.Provide<server::IBalanceProvider>(&wallet);
        locator.Provide<server::IProductManager>(&manager);
        locator.Provide<server::IStatistics>(&statistics);
        locator.Provide<IDnaBoosterGrant>(&boosters);
        locator.Provide<IDnaBoosterEvents>(&events);
        batches.Initialize();
        wallet.Initialize();
        // The first three figures are 1000 coins, 25 premium and 100 amber; the tests count from
        // these.
        wallet.OnUserDataReceived(server::Balance(1000, 25, 100, 0, 0, 0));
        manager.Initialize();
        // The catalogue is delivered here, before any test body runs, because stacks loaded later
        // refer to its templates by product_id.
        remote.Reply("getProducts", {{"templates", Catalogue()}});
        tokens.push_back(bus.Subscribe<server::EffectMessage>(
            [this](const server::EffectMessage& m) { effects.push_back(m.Effect); }));
        tokens.push_back(bus.Subscribe<UpdatedDNAWarehouseProductMessage>(
            [this](const UpdatedDNAWarehouseProductMessage& m) { updated.push_back(m.WarehouseProduct); }));
    }

    // The id must belong to a loaded stack, since the lookup result is dereferenced directly.
    // Looking it up on each call avoids holding a reference across a refresh.
    VOWarehouseProduct& Stack(const std::string& id) { return *manager.GetWarehouseProductByMongoId(id); }
    // Flushes the pending batch, flattens the payloads of all sent batches into one array and
    // clears the record, so a later call returns only what was queued since.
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
    // Goes through the wallet so that the price is checked and paid. The command is kept in last
    // because a test may need its ResultId() after the call.
    bool Complete(const std::string& stack, bool premium) {
        auto command = std::make_shared<CompletePartsCommand>(Stack(stack), premium);
        wallet.ExecuteRequest(*command);
        last = command;
        return command->Executed();
    }

    testing::FakeServiceLocator locator;
    kernel::MessageBus bus;
    testing::FakeBatchService service;
    server::BatchManager batches{bus, &service};
    server::PaymentManager wallet{nullptr, bus, nullptr};
    testing::RecordedStatistics statistics;
    testing::RecordingRemote remote;
    ProductService productService{remote};
    // Clock and id generator both run on fixed times, so results do not depend on when the tests
    // run.
    kernel::DateUtils clock{[] { return kernel::UtcTime(std::chrono::seconds(1'700'000'000)); },
                            [] { return kernel::TimeSpan{}; }};
    kernel::MongoIdGenerator ids{[] { return std::int64_t{1'700'000'000'000}; }, "device"};
    // Declared after the service, bus, clock and id source it is built from, because members are
    // constructed in declaration order.
    ProductManager manager{productService, bus, &clock, &ids};
    Boosters boosters;
    Events events;
    std::shared_ptr<CompletePartsCommand> last;
    std::vector<server::CollectEffect> effects;
    std::vector<const VOWarehouseProduct*> updated;
    std::vector<kernel::MessageSubscriptionToken> tokens;
};

TEST_F(DnaPartsTest, CompletionPricesCountTheMissingPartsAndTheEventDiscountsOnlyAPrice) {
    struct Case {
        const char* what;
        int count;
        bool premium;
        bool event;
        std::uint32_t price;
    };
    // The price is the number of missing parts times the part's rate: 7 of 10 leaves 3, so 3 * 5 =
    // 15 amber or 3 * 3 = 9 premium. With 12 of 10 the missing count stops at 0, which matters
    // because the price is unsigned.
    const Case cases[] = {
        {"3 missing at 5 amber", 7, false, false, 15},
        {"3 missing at 3 premium", 7, true, false, 9},
        {"the event keeps half, floored", 7, false, true, 7},
        {"nothing missing", 10, false, false, 0},
        {"more than needed", 12, true, false, 0},
        {"0 stays 0 under the event", 10, false, true, 0},
    };
    for (const Case& c : cases) {
        manager.RefreshWarehouseProducts(
            json::array({{{"_id", "s"}, {"product_id", "rex_part"}, {"count", c.count}}}));
        // Set for every case, so that a running event does not carry over into the next one.
        events.running = c.event;
        const server::VOPrice price = CompletePartsCommand::GetCorrectprice(Stack("s"), c.premium);
        EXPECT_EQ(price.Price(), c.price) << c.what;
        EXPECT_EQ(price.Currency(), c.premium ? server::Currency::Premium : server::Currency::Amber)
            << c.what;
    }
}

TEST_F(DnaPartsTest, AFullStackCompletesForFreeAndKeepsItsSurplus) {
    manager.RefreshWarehouseProducts(
        json::array({{{"_id", "s"}, {"product_id", "rex_part"}, {"count", 12}, {"buy_count", 3}}}));
    ASSERT_TRUE(Complete("s", false));
    // Completion takes the required 10 parts out of 12 and leaves the surplus. The buy count drops
    // by the same 10, but 3 - 10 is held at 0.
    EXPECT_EQ(Stack("s").StackCount, 2);
    EXPECT_EQ(Stack("s").StackBuyCount, 0) << "never below 0";
    EXPECT_EQ(wallet.Balance().BalanceAmber(), 100);
    const VOWarehouseProduct* rex = manager.FindStack("rex", nullptr, false, false);
    ASSERT_NE(rex, nullptr);
    EXPECT_EQ(rex->StackCount, 1);
    EXPECT_EQ(statistics.stats["rex_converted"], 1);
    ASSERT_EQ(updated.size(), 1u);
    EXPECT_EQ(updated[0], &Stack("s"));
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0].Sprite, "rex_skin");
    EXPECT_EQ(effects[0].EffectName, "CollectEffect");
    // A free completion is still reported, with a price of 0. The new stack's id is generated, so
    // the expected payload reads it from the stack instead of using a literal.
    EXPECT_EQ(Sent(), json::array({{{"command_name", "completeParts"},
                                    {"price_payed", 0},
                                    {"product_id", "rex_part"},
                                    {"user_product_id", rex->StackId.ToString()},
                                    {"premium", false}}}));
}

TEST_F(DnaPartsTest, MissingPartsArePaidAndAShortBalanceChangesNothing) {
    manager.RefreshWarehouseProducts(json::array({{{"_id", "s"}, {"product_id", "rex_part"}, {"count", 7}}}));
    ASSERT_TRUE(Complete("s", true));
    // 7 of 10 leaves 3 missing at 3 premium each, so 9 is paid. The emptied stack remains in the
    // manager with a count of 0.
    EXPECT_EQ(wallet.Balance().BalancePremium(), 25 - 9);
    EXPECT_EQ(Stack("s").StackCount, 0);

    manager.RefreshWarehouseProducts(json::array({{{"_id", "s"}, {"product_id", "rex_part"}, {"count", 1}}}));
    // 1 of 10 leaves 9 missing at 5 amber each, 45 in total. A balance of 44 is one short, which
    // tests the limit exactly.
    wallet.OnUserDataReceived(server::Balance(0, 0, 44, 0, 0, 0));
    EXPECT_FALSE(Complete("s", false)) << "45 amber needed";
    EXPECT_EQ(Stack("s").StackCount, 1);
    EXPECT_EQ(wallet.Balance().BalanceAmber(), 44);
    EXPECT_TRUE(updated.size() == 1u) << "only the first completion announced a change";
}

TEST_F(DnaPartsTest, ABoosterResultAddsABoosterAndNoStack) {
    manager.RefreshWarehouseProducts(
        json::array({{{"_id", "c"}, {"product_id", "chest_part"}, {"count", 4}}}));
    ASSERT_TRUE(Complete("c", false));
    EXPECT_EQ(boosters.added, std::vector<std::string>{"booster_gold"});
    // The one remaining stack is the emptied chest_part stack itself; a product result would have
    // added a second.
    EXPECT_EQ(manager.Stacks().size(), 1u);
    EXPECT_EQ(last->ResultId(), "booster-booster_gold");
    EXPECT_EQ(statistics.stats["booster_gold_converted"], 1);
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0].Sprite, "chest_closed_booster_gold");
    EXPECT_EQ(effects[0].EffectName, "BigProductCollectEffect");

    // A template the booster area does not know leaves the result id empty.
    boosters.known = false;
    // The first completion used all 4 parts. Without this refill the second one would have a
    // price, 4 * 5 = 20 amber, instead of being free.
    manager.RefreshWarehouseProducts(
        json::array({{{"_id", "c"}, {"product_id", "chest_part"}, {"count", 4}}}));
    ASSERT_TRUE(Complete("c", false));
    EXPECT_EQ(last->ResultId(), "");
}

TEST_F(DnaPartsTest, MillingWorksOutItsAmberAndRefusesMorePartsThanHeld) {
    manager.RefreshWarehouseProducts(
        json::array({{{"_id", "s"}, {"product_id", "rex_part"}, {"count", 7}, {"buy_count", 2}}}));
    // Milling is executed directly, without the wallet's ExecuteRequest, because it pays out
    // instead of costing anything. 3 parts at 2 amber add 6 to the 100, and the buy count goes
    // from 2 to 0, not to -1.
    auto mill = std::make_shared<ConvertPartToAmberCommand>(Stack("s"), 3);
    ASSERT_TRUE(mill->Execute().Ok());
    EXPECT_EQ(wallet.Balance().BalanceAmber(), 106);
    EXPECT_EQ(Stack("s").StackCount, 4);
    EXPECT_EQ(Stack("s").StackBuyCount, 0);
    // No DNA window was ever opened: the amber still flies (to the HUD) instead of failing.
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0].Sprite, "amber");
    EXPECT_EQ(effects[0].Amount, 6);
    // The request names only the part and the amount; the amber worked out locally is not part of
    // it.
    EXPECT_EQ(Sent(),
              json::array({{{"command_name", "millCraftable"}, {"product_id", "rex_part"}, {"amount", 3}}}));

    // 4 parts are left, so 5 is one too many, while 0 and -1 are no valid amounts. A refusal must
    // leave stack and balance as they were.
    for (const int amount : {5, 0, -1}) {
        auto refused = std::make_shared<ConvertPartToAmberCommand>(Stack("s"), amount);
        EXPECT_FALSE(refused->Execute().Ok()) << amount;
    }
    EXPECT_EQ(Stack("s").StackCount, 4);
    EXPECT_EQ(wallet.Balance().BalanceAmber(), 106);

    // Under a booster event with 150 %, 2 parts of 2 amber give the bonus rule's 7.
    events.running = true;
    // Amber() is read without executing the command, so the gain is known beforehand. Plain
    // scaling would give 2 * 2 * 1.5 = 6, so the expected 7 pins down a rule that differs from a
    // simple percentage.
    auto bonus = std::make_shared<ConvertPartToAmberCommand>(Stack("s"), 2);
    EXPECT_EQ(bonus->Amber(), 7);
}

// --- the DNA window's list ------------------------------------------------------------------------

class DnaListTest : public DnaPartsTest {
protected:
    // The pointers are borrowed from the manager, so each test calls this again for every pass
    // instead of keeping the result.
    std::vector<const VOWarehouseProduct*> All() const {
        std::vector<const VOWarehouseProduct*> stacks;
        for (const auto& stack : manager.Stacks()) {
            stacks.push_back(stack.get());
        }
        return stacks;
    }
    std::vector<std::string> Ids(const std::vector<const VOWarehouseProduct*>& stacks) const {
        std::vector<std::string> ids;
        for (const VOWarehouseProduct* stack : stacks) {
            // The list uses a null pointer for its empty card, which is written out here so that
            // it can be compared like an id.
            ids.push_back(stack != nullptr ? stack->StackId.ToString() : "<empty>");
        }
        return ids;
    }
};

TEST_F(DnaListTest, NewFirstThenRarityFromLegendaryThenCount) {
    manager.RefreshWarehouseProducts(json::array({
        {{"_id", "legendary"}, {"product_id", "old_part"}, {"count", 1}},
        {{"_id", "rare3"}, {"product_id", "rex_part"}, {"count", 3}},
        {{"_id", "common5"}, {"product_id", "common_part"}, {"count", 5}},
        {{"_id", "rare9"}, {"product_id", "rex_part"}, {"count", 9}},
        {{"_id", "epic0"}, {"product_id", "chest_part"}, {"count", 0}},
        {{"_id", "none"}, {"product_id", "plain_part"}, {"count", 4}},
        {{"_id", "newrare"}, {"product_id", "rex_part"}, {"count", 2}},
    }));
    manager.ToggleNewWarehouseProduct(Stack("newrare"), true);
    DnaRarityFilter filter;
    DnaRarityCounts counts{};
    // newrare leads although its count is only 2, and rare9 precedes rare3 by count. common5 comes
    // last despite holding more parts than legendary. epic0 is dropped because it is empty, and
    // the stack whose rarity is None does not appear.
    EXPECT_EQ(Ids(DnaVisibleStacks(All(), ShopCategories::None, ShopSubCategories::none, filter, counts)),
              (std::vector<std::string>{"newrare", "legendary", "rare9", "rare3", "common5"}));
    // The labels count the last pass (the old stacks), empty ones dropped for selected rarities.
    EXPECT_EQ(counts, (DnaRarityCounts{1, 0, 2, 1}));

    // Every rarity deselected: one empty card, while the labels still count the stacks.
    for (const ProductRarity rarity : DnaRarityFilter::Order) {
        filter.Select(rarity, false);
    }
    EXPECT_EQ(Ids(DnaVisibleStacks(All(), ShopCategories::None, ShopSubCategories::none, filter, counts)),
              (std::vector<std::string>{"<empty>"}));
    // The epic figure rises from 0 to 1 because an empty stack is skipped only while its rarity is
    // selected. The 2 stands for rare3 and rare9; newrare is outside this count.
    EXPECT_EQ(counts, (DnaRarityCounts{1, 1, 2, 1}));
}

TEST_F(DnaListTest, CategoriesAndTheToggleSubCategory) {
    manager.RefreshWarehouseProducts(json::array({
        {{"_id", "plain"}, {"product_id", "rex_part"}, {"count", 3}},
        {{"_id", "chest"}, {"product_id", "chest_part"}, {"count", 1}},
        {{"_id", "grass"}, {"product_id", "grass_part"}, {"count", 2}},
        {{"_id", "flower"}, {"product_id", "deco_part"}, {"count", 4}},
    }));
    const DnaRarityFilter filter;
    DnaRarityCounts counts{};
    struct Case {
        const char* what;
        ShopCategories type;
        ShopSubCategories extra;
        std::vector<std::string> ids;
    };
    // The main category and the extra sub-category are sorted separately and then joined: grass
    // with 2 parts stays ahead of flower with 4, although both are Rare. The empty card appears
    // only if both lists are empty.
    const Case cases[] = {
        {"misc: boosters and parts without shop categories",
         ShopCategories::misc,
         ShopSubCategories::none,
         {"chest", "plain"}},
        {"animal", ShopCategories::animal, ShopSubCategories::none, {"grass"}},
        {"enclosure: nothing", ShopCategories::enclosure, ShopSubCategories::none, {"<empty>"}},
        {"animals and the flowers of the decorations",
         ShopCategories::animal,
         ShopSubCategories::flower,
         {"grass", "flower"}},
        {"an empty main list and a sub-category with parts: no empty card",
         ShopCategories::enclosure,
         ShopSubCategories::flower,
         {"flower"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Ids(DnaVisibleStacks(All(), c.type, c.extra, filter, counts)), c.ids) << c.what;
    }
}

TEST_F(DnaListTest, OnePartFillsTheSliderVisibly) {
    const VOProduct& part = *manager.FindProduct("rex_part");
    const DnaCardFill one = DnaCardFillOf(part, 1);
    // A single part is raised to 1.6 on the slider while the text keeps the true count. From 2
    // parts on, the real value is used.
    EXPECT_FLOAT_EQ(one.Value, 1.6f);
    EXPECT_FLOAT_EQ(one.Maximum, 10.0f);
    EXPECT_EQ(one.Text, "1/10");
    EXPECT_FLOAT_EQ(DnaCardFillOf(part, 2).Value, 2.0f);
}

} // namespace
} // namespace mirelon::features
