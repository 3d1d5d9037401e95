#include "features/products/ProductManager.h"

#include "features/products/ProductManagerSeams.h"
#include "features/products/ProductService.h"
#include "features/products/VOProduct.h"
#include "kernel/messages/HudMessages.h"
#include "kernel/services/MessageBus.h"
#include "kernel/values/DateUtils.h"
#include "kernel/values/MongoIdGenerator.h"
#include "kernel/values/UniqueIdentifier.h"
#include "park/offline/BuyAgain.h"
#include "park/records/VOParkObject.h"
#include "platform/storage/MemoryKeyValueStore.h"
#include "server/account/AccountFakes.h"
#include "server/account/IUser.h"
#include "server/seams/IEventManager.h"
#include "server/seams/IUnlockManager.h"
#include "support/LogCapture.h"
#include "support/RecordingRemote.h"
#include "world/factories/placement/BuyLimit.h"

#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::features {
namespace {

using json = nlohmann::json;
using park::ProductInfoType;
using park::WarehouseProductInfo;

json Product(const std::string& id, json extra = json::object()) {
    json product = {{"_id", id},
                    {"Categories", {"construction"}},
                    {"min_level", 1},
                    {"include_category", "include_shop"},
                    {"construction_info", {{"construction_type", "Decoration"}, {"object_id", "deco_" + id}}},
                    {"shop_info",
                     {{"sell_price", 10},
                      {"price", {{"price", 100}, {"Currency", 0}}},
                      {"shop_categories", {"decoration", "flower"}}}}};
    // The update replaces whole top-level keys and does not merge inside them. An extra shop_info
    // must therefore repeat everything it needs, such as sell_price, while trex_blue passes only
    // construction_info and keeps the default price of 100 and the decoration and flower
    // categories.
    product.update(extra);
    return product;
}

// The entries depend on each other: trex and trex_blue share the object id animal_trex and differ
// by variant, and trex_part converts into trex. Tests also rely on the count of seven and on tree
// being second.
json Catalogue() {
    return json::array({
        Product("flower"),
        Product("tree", {{"shop_info",
                          {{"sell_price", 10},
                           {"price", {{"price", 80}, {"Currency", 0}}},
                           {"shop_categories", {"decoration", "tree"}}}}}),
        Product("lantern", {{"shop_info",
                             {{"sell_price", 10},
                              {"price", {{"price", 50}, {"Currency", 0}}},
                              {"shop_categories", {"event"}}}}}),
        Product("trex",
                {{"construction_info", {{"construction_type", "Animal"}, {"object_id", "animal_trex"}}},
                 {"shop_info",
                  {{"sell_price", 250},
                   {"price", {{"price", 900}, {"Currency", 0}}},
                   {"shop_categories", {"animal"}}}}}),
        Product("trex_blue",
                {{"construction_info",
                  {{"construction_type", "Animal"}, {"object_id", "animal_trex"}, {"variant_id", "blue"}}}}),
        {{"_id", "trex_part"},
         {"Categories", {"convertible"}},
         {"include_category", "include_booster_friend"},
         {"convertible_info", {{"result", "trex"}, {"required_amount", 10}}}},
        {{"_id", "hay"}, {"Categories", {"special"}}},
    });
}

class Unlocks : public server::IUnlockManager {
public:
    bool IsFeatureUnlocked(server::UnlockFeature feature) const override {
        return feature == server::UnlockFeature::trade && trade;
    }
    // Reports true only for the call that really changes the state; a second unlock of trade, or
    // another feature, returns false and leaves the counter alone.
    bool UnlockFeature(server::UnlockFeature feature) override {
        if (feature != server::UnlockFeature::trade || trade) {
            return false;
        }
        trade = true;
        ++unlocked;
        return true;
    }
    void LockFeature(server::UnlockFeature) override { trade = false; }
    bool trade = false;
    int unlocked = 0;
};

class Discount : public server::IShopCategoryDiscount {
public:
    Discount(std::string category, std::uint32_t percent) : category(std::move(category)), percent(percent) {}
    std::string ShopCategory() const override { return category; }
    server::VOPrice GetDiscountedPrice(const server::VOPrice& price) const override {
        // The percentage is the share still to pay, not the reduction: 50 at 20 percent gives 50 *
        // 20 / 100 = 10. The division rounds down, so the floor of 1 keeps a cheap product from
        // becoming free: 1 at 50 percent would otherwise be 0. Only a share below 100 marks the
        // price as discounted.
        return server::VOPrice(std::max<std::uint32_t>(1, price.Price() * percent / 100), price.Currency(),
                               false, percent < 100);
    }
    std::string category;
    std::uint32_t percent;
};

class Events : public server::IEventManager {
public:
    std::vector<server::ActiveEvent> ActiveEvents() const override { return {}; }
    bool IsPiggyBankPaymentPending() const override { return false; }
    // The pointers lead into discounts and keep its order, which decides between two matching
    // discounts. They hold only until a test assigns the vector again.
    std::vector<const server::IShopCategoryDiscount*> GetActiveShopCategoryDiscounts() const override {
        std::vector<const server::IShopCategoryDiscount*> active;
        for (const Discount& d : discounts) {
            active.push_back(&d);
        }
        return active;
    }
    std::vector<Discount> discounts;
};

class ProductManagerTest : public ::testing::Test {
protected:
    ProductManagerTest() {
        // The identifier becomes the end of the storage keys, which is why the tests read and
        // write names ending in player-1. It has to be set before marks are loaded or saved.
        identity.SetIdentifier("player-1");
        changed = bus.Subscribe<kernel::WarehouseProductsChangedMessage>(
            [this](const kernel::WarehouseProductsChangedMessage&) { ++changes; });
        marked = bus.Subscribe<kernel::NewWarehouseProductsMessage>(
            [this](const kernel::NewWarehouseProductsMessage&) { ++newMarks; });
    }

    // The order matters. The catalogue reply comes first because stacks without a known product
    // are left out, and the stored marks come last because they are matched against the stacks
    // just read. A test that loads more than once calls DeInitialize in between.
    void Load(const json& catalogue = Catalogue(), const json& warehouse = json::array()) {
        manager.Initialize();
        remote.Reply("getProducts",
                     {{"checksum_matches", false}, {"Checksum", "x"}, {"templates", catalogue}});
        manager.RefreshWarehouseProducts(warehouse);
        manager.LoadNewWarehouseProductsList();
    }

    static json Animal(std::int32_t level, bool shiny = false) {
        return {{"type", "AnimalUserProductInfo"}, {"level", level}, {"shiny", shiny}};
    }
    // Goes through the same JSON reader as the stacks in a warehouse record, so data given to Add
    // can be compared with data that was loaded.
    static WarehouseProductInfo AnimalInfo(std::int32_t level, bool shiny = false) {
        return platform::json::Read<WarehouseProductInfo>(Animal(level, shiny));
    }
    // Returns the manager's own stack, whether the units were merged into an existing one or
    // opened a new one. Do not use the reference after DeInitialize or another refresh of the
    // warehouse.
    VOWarehouseProduct& Add(const std::string& id, std::int32_t amount,
                            std::optional<WarehouseProductInfo> info = std::nullopt, bool increaseXp = true,
                            bool fromPlacement = false) {
        return manager.AddWarehouseProduct(id, amount, increaseXp, info, std::nullopt, fromPlacement, false);
    }
    std::vector<std::string> Order() const {
        std::vector<std::string> ids;
        for (const auto& stack : manager.Stacks()) {
            ids.push_back(stack->StackId.ToString());
        }
        return ids;
    }

    // The clock and the id generator both read this field through their lambdas, so time stands
    // still unless a test changes it, and time stamps can be compared exactly.
    std::int64_t nowSeconds = 1'700'000'000;
    kernel::DateUtils clock{[this] { return kernel::UtcTime(std::chrono::seconds(nowSeconds)); },
                            [] { return kernel::TimeSpan{}; }};
    kernel::MongoIdGenerator ids{[this] { return nowSeconds * 1000; }, "device"};
    platform::MemoryKeyValueStore store;
    kernel::UniqueIdentifier identity{
        store, {}, [] { return std::chrono::local_time<std::chrono::seconds>{}; }};
    kernel::MessageBus bus;
    testing::RecordingRemote remote;
    ProductService service{remote};
    Unlocks unlocks;
    Events events;
    testing::FakeUserManager users;
    // Declared after everything it is given, so those objects are built before it and destroyed
    // after it.
    ProductManager manager{service,
                           bus,
                           &clock,
                           &ids,
                           &store,
                           &identity,
                           kernel::Later<server::IUnlockManager>(unlocks),
                           kernel::Later<server::IEventManager>(events),
                           kernel::Later<server::IUserManager>(users)};
    int changes = 0;
    int newMarks = 0;
    // Declared last so that the subscriptions go before the counters and the bus they refer to.
    kernel::MessageSubscriptionToken changed, marked;
};

// The request alone does not make the manager initialized; the reply does. The look-up must return
// the very object in the product list, and ids are compared with their case, so Tree finds
// nothing.
TEST_F(ProductManagerTest, TheCatalogueLoadsFirstAndTheRecordsStacksResolveAgainstIt) {
    testing::LogCapture log;
    manager.Initialize();
    EXPECT_EQ(remote.Methods(), std::vector<std::string>{"getProducts"});
    EXPECT_EQ(remote.Params("getProducts").front(), json::array());
    EXPECT_FALSE(manager.IsInitialized());
    remote.Reply("getProducts", {{"templates", Catalogue()}});
    EXPECT_TRUE(manager.IsInitialized());
    ASSERT_EQ(manager.Products().size(), 7u);
    EXPECT_EQ(manager.GetProduct(kernel::MongoId(std::string("tree"))), manager.Products()[1]);
    EXPECT_EQ(manager.GetProduct(kernel::MongoId(std::string("Tree"))), nullptr);

    // Three of the five entries are dropped for different reasons: a null entry, an unknown
    // product, and a count that is not a number. One bad entry must not cost the player the
    // others, so s1 and s4 stay in their order.
    manager.RefreshWarehouseProducts(json::array({
        {{"_id", "s1"}, {"product_id", "flower"}, {"count", 2}},
        nullptr,
        {{"_id", "s2"}, {"product_id", "volcano"}, {"count", 1}},
        {{"_id", "s3"}, {"product_id", "trex"}, {"count", "many"}},
        {{"_id", "s4"}, {"product_id", "trex"}, {"count", 1}, {"info", Animal(3)}},
    }));
    EXPECT_EQ(Order(), (std::vector<std::string>{"s1", "s4"}));
    EXPECT_EQ(manager.Stacks()[1]->Product, manager.FindProduct("trex"));
    EXPECT_TRUE(log.Contains("warehouseproduct is null"));
    EXPECT_TRUE(log.Contains("invalid product in warehouse s2 | volcano"));
    EXPECT_TRUE(log.Contains("unreadable warehouse stack left out"));
    EXPECT_TRUE(log.Contains("[Products] catalogue of 7 products"));
    EXPECT_TRUE(log.Contains("[Products] warehouse of 2 stacks (3 left out)"));
}

// Being initialized therefore does not promise that products exist: a look-up can still return
// null and a valid stack record is dropped. The failure is logged as exactly one error.
TEST_F(ProductManagerTest, AFailedCatalogueCountsAsLoadedButEmptySoEveryStackIsLeftOut) {
    testing::LogCapture log;
    manager.Initialize();
    remote.Fail("getProducts", "down");
    EXPECT_TRUE(manager.IsInitialized());
    EXPECT_EQ(log.Count(platform::LogType::Error), 1u);
    manager.RefreshWarehouseProducts(json::array({{{"_id", "s1"}, {"product_id", "flower"}, {"count", 2}}}));
    EXPECT_TRUE(manager.Stacks().empty());
    EXPECT_EQ(manager.GetProduct(kernel::MongoId(std::string("flower"))), nullptr);
}

// Merging compares the info of the stacks, not just the product. Whichever way the units are
// split, the count for the product is the sum over its stacks, here 1 + 2 = 3.
TEST_F(ProductManagerTest, UnitsMergeIntoTheStackWithMatchingDataOnly) {
    Load();
    struct Case {
        const char* name;
        std::optional<WarehouseProductInfo> first, second;
        std::size_t stacks;
    };
    const Case cases[] = {
        {"no data twice", std::nullopt, std::nullopt, 1},
        {"levels 3 and 4", AnimalInfo(3), AnimalInfo(4), 2},
        {"levels 0 and 1 read alike", AnimalInfo(0), AnimalInfo(1), 1},
        {"shiny and plain stay apart", AnimalInfo(3, true), AnimalInfo(3, false), 2},
        {"data and none", AnimalInfo(3), std::nullopt, 2},
    };
    for (const Case& c : cases) {
        // Empties the warehouse but keeps the catalogue, so a case cannot merge into stacks left
        // by the one before.
        manager.RefreshWarehouseProducts(json::array());
        Add("trex", 1, c.first);
        Add("trex", 2, c.second);
        EXPECT_EQ(manager.Stacks().size(), c.stacks) << c.name;
        EXPECT_EQ(manager.GetProductCount("trex"), 3) << c.name;
    }
}

TEST_F(ProductManagerTest, UpdatesMoveTheStackToTheEndAndStampIt) {
    Load(Catalogue(),
         json::array({{{"_id", "a"}, {"product_id", "flower"}, {"count", 1}, {"last_updated", 5}},
                      {{"_id", "b"}, {"product_id", "tree"}, {"count", 1}, {"last_updated", 5}}}));
    // Loading may announce changes too, so the test compares against the count reached so far.
    const int before = changes;
    VOWarehouseProduct& a = *manager.GetWarehouseProductByMongoId("a");
    VOWarehouseProduct& updated = manager.UpdateWarehousProduct(a);
    // The stack changes its place in the list but not its address, so references held by callers
    // survive an update.
    EXPECT_EQ(&updated, &a);
    EXPECT_EQ(Order(), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(a.LastUpdated, nowSeconds);
    EXPECT_EQ(changes, before + 1);
    // The first stack in warehouse order answers, so the moved one comes second now.
    Add("tree", 0);
    // Even an addition of 0 units counts as an update and sends the stack to the end.
    EXPECT_EQ(Order(), (std::vector<std::string>{"a", "b"}));
}

// A mark needs all of these together: at least one unit added, no units held before, XP to be
// gained, and an addition that does not come from a placement. A stack of 0 units counts as
// holding nothing, so refilling it marks it again.
TEST_F(ProductManagerTest, NewMarksFollowTheAdditionsConditions) {
    struct Case {
        const char* name;
        std::int32_t heldBefore; // -1: no stack yet
        std::int32_t amount;
        bool increaseXp, fromPlacement;
        bool marked;
    };
    const Case cases[] = {
        {"a new stack", -1, 1, true, false, true},        {"a stack of 0 units", 0, 1, true, false, true},
        {"a stack with units", 2, 1, true, false, false}, {"from a placement", -1, 1, true, true, false},
        {"without XP", -1, 1, false, false, false},       {"no units", -1, 0, true, false, false},
    };
    for (const Case& c : cases) {
        Load();
        if (c.heldBefore >= 0) {
            manager.CreateAndAddWarehouseProduct("flower", c.heldBefore, 0, 0, std::nullopt, std::nullopt);
        }
        VOWarehouseProduct& stack = Add("flower", c.amount, std::nullopt, c.increaseXp, c.fromPlacement);
        EXPECT_EQ(stack.StackIsNew, c.marked) << c.name;
        // The mark must reach the store as well as the stack, since the store is what the next
        // load reads. With a single marked stack the stored text is exactly its id.
        const std::string kept = store.GetString("NewWarehouseProductsplayer-1");
        EXPECT_EQ(kept == stack.StackId.ToString(), c.marked) << c.name << ": " << kept;
        manager.DeInitialize();
        // The store outlives DeInitialize. Without this the next case would start from the marks
        // of this one.
        store.Delete("NewWarehouseProductsplayer-1");
    }
    // A special product is never marked; a product that reaches the warehouse is no longer new.
    Load();
    // Here an amount of 3 in a new stack would meet the other conditions, so only the category
    // special can prevent the mark. The addition also clears the shop mark set just before, both
    // on the product and in the store.
    manager.ToggleNewProduct(*manager.FindProduct("hay"), true);
    EXPECT_EQ(store.GetString("NewShopProductsplayer-1"), "hay");
    EXPECT_FALSE(Add("hay", 3).StackIsNew);
    EXPECT_FALSE(manager.FindProduct("hay")->IsNew());
    EXPECT_EQ(store.GetString("NewShopProductsplayer-1"), "");
}

TEST_F(ProductManagerTest, StoredMarksComeBackForStacksAndProductsThatStillExist) {
    // Written before Load, because loading is what reads them. The lists are separated by commas;
    // the unknown volcano, the blank entry and the stack id gone must be skipped without stopping
    // the entries after them.
    store.SetString("NewShopProductsplayer-1", "tree,volcano,,lantern");
    store.SetString("NewWarehouseProductsplayer-1", "gone,b");
    Load(Catalogue(), json::array({{{"_id", "a"}, {"product_id", "flower"}, {"count", 1}},
                                   {{"_id", "b"}, {"product_id", "tree"}, {"count", 1}}}));
    EXPECT_TRUE(manager.FindProduct("tree")->IsNew());
    EXPECT_TRUE(manager.FindProduct("lantern")->IsNew());
    EXPECT_FALSE(manager.FindProduct("flower")->IsNew());
    EXPECT_FALSE(manager.GetWarehouseProductByMongoId("a")->StackIsNew);
    EXPECT_TRUE(manager.GetWarehouseProductByMongoId("b")->StackIsNew);
    EXPECT_EQ(newMarks, 0); // restoring announces nothing

    store.SetString("NewWarehouseProductsplayer-1", "");
    // The refresh reads b anew. Its earlier mark must not carry over, as the stored list no longer
    // names it.
    manager.RefreshWarehouseProducts(json::array({{{"_id", "b"}, {"product_id", "tree"}, {"count", 1}}}));
    manager.LoadNewWarehouseProductsList();
    EXPECT_FALSE(manager.GetWarehouseProductByMongoId("b")->StackIsNew);
}

// Used units take XP with them down to 0: XP 1 less 2 gives 0. Kept units only cap the XP at the
// new count: from 5 units with XP 5, taking 2 leaves 3 and 3, while an XP of 1 stays. An amount of
// 0 or less, or more than is held, is refused as a whole and changes nothing.
TEST_F(ProductManagerTest, RemovalSpendsXpByItsRuleAndRefusesCountsThatWouldGoNegative) {
    struct Case {
        const char* name;
        std::int32_t count, xp, amount;
        bool used;
        bool taken;
        std::int32_t countAfter, xpAfter;
    };
    const Case cases[] = {
        {"used units spend XP first", 5, 1, 2, true, true, 3, 0},
        {"kept units keep XP up to the count", 5, 5, 2, false, true, 3, 3},
        {"unused XP below the count stays", 5, 1, 2, false, true, 3, 1},
        {"the last unit", 1, 1, 1, true, true, 0, 0},
        {"no units", 5, 5, 0, false, false, 5, 5},
        {"a negative amount", 5, 5, -2, false, false, 5, 5},
        {"more than held", 2, 2, 3, true, false, 2, 2},
    };
    for (const Case& c : cases) {
        // Opened for each case, so a refusal logged by an earlier case cannot satisfy this one.
        testing::LogCapture log;
        Load(Catalogue(),
             json::array({{{"_id", "s"}, {"product_id", "flower"}, {"count", c.count}, {"xp_count", c.xp}}}));
        const int before = changes;
        EXPECT_EQ(manager.RemoveStackUnits("s", c.amount, c.used), c.taken) << c.name;
        const VOWarehouseProduct& stack = *manager.GetWarehouseProductByMongoId("s");
        EXPECT_EQ(stack.StackCount, c.countAfter) << c.name;
        EXPECT_EQ(stack.StackXpCount, c.xpAfter) << c.name;
        // A successful removal announces two changes and a refused one none. Listeners may thus
        // run twice for one removal.
        EXPECT_EQ(changes - before, c.taken ? 2 : 0) << c.name;
        EXPECT_EQ(log.Contains("refused to take"), !c.taken) << c.name;
        manager.DeInitialize();
    }
    // An emptied stack stays, found only when the count is ignored.
    Load(Catalogue(),
         json::array({{{"_id", "s"}, {"product_id", "flower"}, {"count", 1}, {"buy_count", 4}}}));
    // The emptied stack has to stay because it carries the buy count, on which the buy limit
    // depends. Deleting it would let the player start again from 0 purchases.
    manager.RemoveWarehouseProduct(kernel::MongoId(std::string("s")), 1, true);
    EXPECT_EQ(manager.FindStack("flower", nullptr, false, false), nullptr);
    EXPECT_EQ(manager.LimitStack("flower"), manager.GetWarehouseProductByMongoId("s"));
    EXPECT_EQ(manager.GetProductCount("flower"), 0);
    EXPECT_EQ(manager.GetWarehouseProductBuyCount("flower"), 4);
    // An id without a stack must pass quietly; the test only needs the call to return.
    manager.RemoveWarehouseProduct(kernel::MongoId(std::string("nobody")), 1, true);
}

// The overload for a ready stack adds its units and XP to a matching one: 1 + 3 = 4 units and 1 +
// 2 = 3 XP. A stack whose data differs is kept apart, and its product is resolved from the product
// id, which is all the JSON gives.
TEST_F(ProductManagerTest, ReadyStacksJoinWithAllTheirUnits) {
    Load(Catalogue(),
         json::array(
             {{{"_id", "s"}, {"product_id", "trex"}, {"count", 1}, {"xp_count", 1}, {"info", Animal(3)}}}));
    VOWarehouseProduct same = platform::json::Read<VOWarehouseProduct>(
        {{"_id", "t"}, {"product_id", "trex"}, {"count", 3}, {"xp_count", 2}, {"info", Animal(3)}});
    manager.AddWarehouseProduct(same);
    ASSERT_EQ(manager.Stacks().size(), 1u);
    EXPECT_EQ(manager.Stacks()[0]->StackCount, 4);
    EXPECT_EQ(manager.Stacks()[0]->StackXpCount, 3);
    VOWarehouseProduct shiny = platform::json::Read<VOWarehouseProduct>(
        {{"_id", "u"}, {"product_id", "trex"}, {"count", 1}, {"info", Animal(3, true)}});
    manager.AddWarehouseProduct(shiny);
    ASSERT_EQ(manager.Stacks().size(), 2u);
    EXPECT_EQ(manager.Stacks()[1]->Product, manager.FindProduct("trex"));
}

TEST_F(ProductManagerTest, LookUpsByTemplateVariantCategoryAndKind) {
    Load(Catalogue(), json::array({{{"_id", "s1"}, {"product_id", "trex_blue"}, {"count", 0}},
                                   {{"_id", "s2"}, {"product_id", "trex_blue"}, {"count", 2}},
                                   {{"_id", "s3"},
                                    {"product_id", "trex"},
                                    {"count", 1},
                                    {"info", {{"type", 3}, {"eisprinz", true}}}},
                                   {{"_id", "s4"}, {"product_id", "trex"}, {"count", 1}},
                                   {{"_id", "s5"}, {"product_id", "trex_part"}, {"count", 4}}}));
    EXPECT_EQ(manager.GetProductByObjectTemplateId("animal_trex"), manager.FindProduct("trex"));
    // An empty variant counts as none and finds trex. An unknown variant finds nothing instead of
    // falling back to the plain product.
    EXPECT_EQ(manager.GetProductByObjectTemplateId("animal_trex", ""), manager.FindProduct("trex"));
    EXPECT_EQ(manager.GetProductByObjectTemplateId("animal_trex", "blue"), manager.FindProduct("trex_blue"));
    EXPECT_EQ(manager.GetProductByObjectTemplateId("animal_trex", "green"), nullptr);
    // The stack s1 comes first but holds 0 units, so s2 has to answer.
    EXPECT_EQ(manager.GetWarehouseProductByObjectTemplateId("animal_trex", "blue"),
              manager.GetWarehouseProductByMongoId("s2"));
    EXPECT_EQ(manager.GetFrozenAnimals().size(), 1u);
    // This lists product ids once per stack, so trex_blue appears twice, and the empty s1 is
    // included. Only s3 is missing, as its eisprinz flag makes it frozen.
    EXPECT_EQ(manager.GetNotFrozenIds(),
              (std::vector<std::string>{"trex_blue", "trex_blue", "trex", "trex_part"}));
    EXPECT_EQ(manager.GetWarehouseProductsByCategory(ProductCategory::convertible).size(), 1u);
    // Counts s1 to s4, so this look-up does not skip empty stacks either.
    EXPECT_EQ(manager.GetWarehouseProductsByConstructionType(park::ConstructionType::Animal).size(), 4u);
    // The info of s3 gives its type as the number 3, while Animal writes the name; both forms must
    // read as the same type.
    EXPECT_EQ(manager.GetVoWarehouseProductsByProductInfoType(ProductInfoType::AnimalUserProductInfo).size(),
              1u);
    EXPECT_EQ(manager.GetProductsByConstructionType(park::ConstructionType::Decoration).size(), 3u);
    // A convertible part is named after the product it converts into, not after itself.
    EXPECT_EQ(manager.GetName(*manager.FindProduct("trex_part")), "trex");
    EXPECT_EQ(manager.GetName(*manager.FindProduct("trex")), "trex");
    // Without booster flags of its own a product is found in the boosters of its part.
    EXPECT_EQ(manager.IsProductInBooster(*manager.FindProduct("trex")), "booster_friend");
    EXPECT_EQ(manager.IsProductInBooster(*manager.FindProduct("tree")), std::nullopt);
}

// A product gets one discount at most, and discounts do not stack: flower matches both decoration
// and flower, and takes 50 percent of 100 from the first.
TEST_F(ProductManagerTest, DiscountsGoToTheFirstMatchingCategoryAndNeverOutliveTheirEvent) {
    Load();
    VOProduct& flower = *manager.FindProduct("flower");
    VOProduct& tree = *manager.FindProduct("tree");
    VOProduct& lantern = *manager.FindProduct("lantern");
    events.discounts = {Discount("decoration", 50), Discount("flower", 10)};
    manager.UpdateDiscounts(false);
    EXPECT_EQ(flower.Shop()->Price().Price(), 50u) << "the first discount wins";
    EXPECT_TRUE(flower.Shop()->Price().Discounted());
    EXPECT_EQ(tree.Shop()->Price().Price(), 40u);
    EXPECT_FALSE(lantern.Shop()->DiscountPrice());
    // The full price stays available beside the discounted one, so a later update can start from
    // it again.
    EXPECT_EQ(flower.Shop()->NonDiscountPrice().Price(), 100u);

    // The discounts are still listed as active here; the argument alone makes the manager clear
    // them.
    manager.UpdateDiscounts(true);
    EXPECT_FALSE(flower.Shop()->DiscountPrice());
    EXPECT_FALSE(tree.Shop()->DiscountPrice());

    // "event" names a main category: only the main category event is discounted.
    events.discounts = {Discount("event", 20)};
    manager.UpdateDiscounts(false);
    EXPECT_EQ(lantern.Shop()->Price().Price(), 10u);
    EXPECT_FALSE(flower.Shop()->DiscountPrice());

    // A sub-category alone; the event discount has ended and does not stay.
    events.discounts = {Discount("TREE", 50)};
    // Category names are matched without regard to case, so TREE reaches tree and gives 80 * 50 /
    // 100 = 40. Each update also removes discounts that no longer apply, which is why lantern
    // returns to its full price.
    manager.UpdateDiscounts(false);
    EXPECT_EQ(tree.Shop()->Price().Price(), 40u);
    EXPECT_FALSE(lantern.Shop()->DiscountPrice());
}

// One rule of the limit for the manager, the shared function and the limit extension.
TEST_F(ProductManagerTest, OneBuyLimitForEveryCaller) {
    struct Case {
        const char* name;
        std::int32_t start, increase, amount, max;
        std::int32_t level, extended;
        std::int32_t limit;
    };
    // The product's level is 10. At level 17 there is (17 - 10) / 5 = 1 full step, giving 2 + 1 =
    // 3. At level 40 there are 6 steps, giving 8, which the maximum cuts to 4. Extensions are
    // added after that cut, so three of them give 7. An increase of 0 must not be divided by, and
    // a start of 0 that never grows still allows one purchase.
    const Case cases[] = {
        {"below the product's level", 2, 5, 1, 4, 9, 0, 2},
        {"one step", 2, 5, 1, 4, 17, 0, 3},
        {"capped", 2, 5, 1, 4, 40, 0, 4},
        {"with three extensions", 2, 5, 1, 4, 40, 3, 7},
        {"increase 0 does not grow", 2, 0, 1, 4, 40, 0, 2},
        {"start 0 gives 1", 0, 5, 0, 4, 40, 0, 1},
    };
    for (const Case& c : cases) {
        json product = Product("bench", {{"min_level", 10}});
        product["shop_info"]["buy_limit_start"] = c.start;
        product["shop_info"]["buy_limit_increase"] = c.increase;
        product["shop_info"]["buy_limit_increase_amount"] = c.amount;
        product["shop_info"]["buy_limit_max"] = c.max;
        // The stack holds no units but has used up its limit, so the purchases made are what
        // counts and not the units held.
        Load(json::array({product}), json::array({{{"_id", "s"},
                                                   {"product_id", "bench"},
                                                   {"count", 0},
                                                   {"buy_count", c.limit},
                                                   {"extended_buy_count", c.extended}}}));
        // Set after loading, so the limit has to be worked out from the level at the time of the
        // question.
        users.User()->CurrentLevel(c.level);
        const VOProduct& bench = *manager.FindProduct("bench");
        EXPECT_EQ(manager.BuyLimit(bench), c.limit) << c.name;
        EXPECT_TRUE(manager.IsBuyLimitReached(bench)) << c.name;
        // Written straight to the stack without an update call; the check reads the live value, so
        // one purchase less opens the limit again.
        manager.GetWarehouseProductByMongoId("s")->StackBuyCount = c.limit - 1;
        EXPECT_FALSE(manager.IsBuyLimitReached(bench)) << c.name;
        // The shared rule the displays and placements use, and the limit extension's check.
        EXPECT_EQ(world::BuyLimit(bench.ShopBuyLimits(), c.level) + c.extended, c.limit) << c.name;
        // Takes the purchases made and the extensions itself, whereas BuyLimit above leaves the
        // extensions to its caller.
        EXPECT_EQ(world::PurchasesLeft(bench.ShopBuyLimits(), c.level, c.limit, c.extended), 0) << c.name;
        park::BuyLimitInfo info = bench.BuyLimits();
        // The test's product does not ask for extendable limits, so this is switched on by hand to
        // leave the level and the purchases as the deciding conditions.
        info.Extendable = true;
        const park::WarehouseCounts counts{0, c.limit, c.extended};
        // Reaching the limit is not enough: the player must also have the product's level of 10.
        // At level 9 the limit of 2 is reached and the extension is still refused.
        EXPECT_EQ(park::CheckExtendability(info, counts, c.limit, c.level), c.level >= 10) << c.name;
        EXPECT_FALSE(park::CheckExtendability(info, counts, c.limit - 1, c.level)) << c.name;
        manager.DeInitialize();
    }
}

} // namespace
} // namespace mirelon::features
