#include "features/products/ShopWindow.h"

#include "features/products/VOProduct.h"
#include "platform/json/Reader.h"

#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::features {
namespace {

VOProduct Named(const std::string& id) {
    return platform::json::ReadText<VOProduct>(nlohmann::json{{"_id", id}}.dump());
}

// New and level-locked before not new; equal keys keep the catalogue order.
TEST(ShopWindowTest, TheBarOrdersByItsFourKeysAndKeepsTiesInOrder) {
    std::vector<VOProduct> products;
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

TEST(ShopWindowTest, SelectingACardPlacesOwnedProductsAndGuardsTheLimit) {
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
