/*
 * Checks the order of the shop bar, the keys behind it and the decisions made when a card is
 * selected or tapped, without building a window. The ordering functions take pointers into a
 * product list the test owns, and the bar gets its keys from a callback, so hand-made keys can be
 * used. One test runs the real key reader over a product manager filled from JSON to show which
 * stack's purchases count. The two decision tests are tables of query and expected answer.
 */
#include "features/products/ShopWindow.h"

#include "features/products/ProductManager.h"
#include "features/products/ProductService.h"
#include "features/products/VOProduct.h"
#include "kernel/services/MessageBus.h"
#include "park/records/ParkType.h"
#include "platform/json/Reader.h"
#include "support/RecordingRemote.h"

#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace mirelon::features {
namespace {

// A product that carries nothing but its id; the bar order under test gets its keys from the
// callback, so no other field is needed.
VOProduct Named(const std::string& id) {
    return platform::json::ReadText<VOProduct>(nlohmann::json{{"_id", id}}.dump());
}

// New and level-locked before not new; equal keys keep the catalogue order.
TEST(ShopWindowTest, TheBarOrdersByItsFourKeysAndKeepsTiesInOrder) {
    std::vector<VOProduct> products;
    // The fields rank as written: new, level reached, purchases left, then the lower number first.
    // The sold-out product has the lowest number, 1, yet follows f, a and d because the third key
    // outranks it, and it precedes e, whose level is not reached. The map iterates by id, so a
    // enters the catalogue before d and their tie at 3 must keep that order.
    std::map<std::string, BarKeys> keys{
        {"a_old_open", {false, true, true, 3}},     {"b_new_locked", {true, false, true, 9}},
        {"c_old_soldout", {false, true, false, 1}}, {"d_old_open_tie", {false, true, true, 3}},
        {"e_old_locked", {false, false, true, 8}},  {"f_old_open_low", {false, true, true, 2}},
        {"g_new_open", {true, true, true, 4}},
    };
    for (const auto& [id, key] : keys) {
        products.push_back(Named(id));
    }
    std::vector<const VOProduct*> catalogue;
    // Pointers are taken in a second loop, once the vector has stopped growing; a push_back that
    // reallocates would leave earlier ones dangling.
    for (const VOProduct& product : products) {
        catalogue.push_back(&product);
    }
    const auto ordered = OrderForBar(
        catalogue, [&keys](const VOProduct& product) { return keys.at(product.Id().ToString()); });
    std::vector<std::string> ids;
    for (const VOProduct* product : ordered) {
        ids.push_back(product->Id().ToString());
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"g_new_open", "b_new_locked", "f_old_open_low", "a_old_open",
                                             "d_old_open_tie", "c_old_soldout", "e_old_locked"}));
}

// Among equal levels: catalogue order under none and descending, reverse order under ascending.
TEST(ShopWindowTest, AFixedListIsOrderedByLevelWithStableTies) {
    std::vector<VOProduct> products;
    for (const auto& [id, level] :
         std::vector<std::pair<std::string, int>>{{"a3", 3}, {"b1", 1}, {"c3", 3}, {"d5", 5}}) {
        products.push_back(
            platform::json::ReadText<VOProduct>(nlohmann::json{{"_id", id}, {"min_level", level}}.dump()));
    }
    std::vector<const VOProduct*> catalogue;
    for (const VOProduct& product : products) {
        catalogue.push_back(&product);
    }
    const auto ids = [](const std::vector<const VOProduct*>& list) {
        std::vector<std::string> out;
        for (const VOProduct* product : list) {
            out.push_back(product->Id().ToString());
        }
        return out;
    };
    using Order = ShopWindowAction::OrderOverride;
    EXPECT_EQ(ids(OrderFixedList(catalogue, Order::none)),
              (std::vector<std::string>{"a3", "b1", "c3", "d5"}));
    EXPECT_EQ(ids(OrderFixedList(catalogue, Order::descending)),
              (std::vector<std::string>{"d5", "a3", "c3", "b1"}));
    // Ascending is the exact mirror of the descending result d5, a3, c3, b1, so the two products
    // of level 3 swap places.
    EXPECT_EQ(ids(OrderFixedList(catalogue, Order::ascending)),
              (std::vector<std::string>{"b1", "c3", "a3", "d5"}));
}

// The keys read the stack without extra data, as the limit rule does: a stack with extra data
// listed first does not count, extensions do.
TEST(ShopWindowTest, TheBarsKeysCountPurchasesOnTheStackWithoutExtraData) {
    kernel::MessageBus bus;
    testing::RecordingRemote remote;
    ProductService service{remote};
    ProductManager manager{service, bus};
    const auto product = [](const std::string& id, int minLevel) {
        return nlohmann::json{
            {"_id", id},
            {"Categories", {"construction"}},
            {"min_level", minLevel},
            {"shop_info", {{"buy_limit_start", 2}, {"buy_limit_max", 2}, {"min_level", minLevel}}}};
    };
    manager.GetProducts_OnComplete(platform::json::ReadText<GetProductsResponse>(nlohmann::json{
        {"templates", {product("trex", 0), product("bench", 0), product("lamp", 0), product("gate", 99)}}}
                                                                                     .dump()));
    const nlohmann::json animal = {{"type", "AnimalUserProductInfo"}, {"level", 2}};
    // s1 comes first and has bought nothing, s2 has no info and has bought 2. Reading s1 would
    // give trex 0 of 2 and purchases left, so the expected false proves that s2 is read. For bench
    // the limit is 2 plus the extension of 1, so 2 of 3 are used.
    manager.RefreshWarehouseProducts(nlohmann::json::array({
        {{"_id", "s1"}, {"product_id", "trex"}, {"count", 1}, {"buy_count", 0}, {"info", animal}},
        {{"_id", "s2"}, {"product_id", "trex"}, {"count", 0}, {"buy_count", 2}},
        {{"_id", "s3"}, {"product_id", "bench"}, {"count", 0}, {"buy_count", 2}, {"extended_buy_count", 1}},
    }));
    const BarKeyReader keys(&manager);
    EXPECT_FALSE(keys(*manager.FindProduct("trex")).PurchasesLeft) << "two of two bought on the plain stack";
    EXPECT_TRUE(keys(*manager.FindProduct("bench")).PurchasesLeft) << "an extension leaves one";
    EXPECT_TRUE(keys(*manager.FindProduct("lamp")).PurchasesLeft) << "no stack, nothing bought";
    EXPECT_FALSE(keys(*manager.FindProduct("gate")).LevelReached);
    EXPECT_TRUE(keys(*manager.FindProduct("lamp")).LevelReached);
}

TEST(ShopWindowTest, SelectingACardPlacesOwnedProductsAndGuardsTheLimit) {
    // Queries are filled by position: units owned come first, purchases and limit fourth and
    // fifth, then whether an extension is affordable and whether the product is locked. Owned
    // units win over limit, level and lock, so 9 bought of 3 still places from the stack. With
    // nothing owned, 3 of 3 leads to the extension offer or, if none is affordable, to the
    // refusal.
    struct Case {
        const char* name;
        BarSelectionQuery query;
        BarSelection expected;
    } cases[] = {
        {"a purchase", {0, false, true, 0, 3, false, false}, BarSelection::BuyAndPlace},
        {"owned, past the limit", {2, true, true, 9, 3, false, false}, BarSelection::PlaceFromStack},
        {"owned, below the level", {1, true, false, 0, 3, false, false}, BarSelection::PlaceFromStack},
        {"below the level, buying", {0, true, false, 0, 3, false, false}, BarSelection::Nothing},
        {"at the limit, extension affordable",
         {0, true, true, 3, 3, true, false},
         BarSelection::OfferExtension},
        {"at the limit, none affordable", {0, true, true, 3, 3, false, false}, BarSelection::CannotBuyMore},
        {"locked purchase", {0, false, true, 0, 3, false, true}, BarSelection::Locked},
        {"locked but owned", {1, true, true, 0, 3, false, true}, BarSelection::PlaceFromStack},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecideBarSelection(c.query), c.expected) << c.name;
    }
}

TEST(ShopWindowTest, CardTapsOpenTheFittingPopup) {
    // The second and third values are the player's level and the product's, the sixth is the
    // purchases left. A lock shows its own popup from the product's level on: 5 of 5 opens the
    // quest, while 4 of 5 opens the ordinary buy popup although the lock is set.
    struct Case {
        const char* name;
        CardTapQuery query;
        CardTap expected;
    } cases[] = {
        {"task-locked at the level", {false, 5, 5, true, true, 3, false}, CardTap::QuestPopup},
        {"task-locked below the level", {false, 4, 5, true, true, 3, false}, CardTap::BuyPopup},
        {"hand-locked at the level", {false, 6, 5, true, false, 3, false}, CardTap::LockedPopup},
        {"unsellable", {true, 6, 5, false, false, 3, false}, CardTap::Nothing},
        {"guild-locked", {false, 6, 5, false, false, 3, true}, CardTap::Nothing},
        {"nothing left", {false, 6, 5, false, false, 0, false}, CardTap::Nothing},
        {"purchases left", {false, 6, 5, false, false, 1, false}, CardTap::BuyPopup},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecideCardTap(c.query), c.expected) << c.name;
    }
}

} // namespace
} // namespace mirelon::features
