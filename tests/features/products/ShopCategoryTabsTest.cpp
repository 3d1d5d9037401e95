/*
 * Checks the rules behind the shop's tabs, pager buttons, discount list and gift cards as plain
 * functions, with no window or scene. Small JSON records become products through the real reader,
 * and the list functions get them as a vector of pointers, the form a catalogue has here.
 * Categories and subcategories are bit masks, so the numbers in the tables are single bits or sums
 * of them.
 */
#include "features/products/ShopCategoryTabs.h"

#include "features/products/ProductViews.h"
#include "features/products/VOProduct.h"
#include "park/records/ParkType.h"
#include "platform/json/Reader.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::features {
namespace {

VOProduct Product(const nlohmann::json& record) {
    return platform::json::ReadText<VOProduct>(record.dump());
}

// A record sold in the shop at a price of 10 and without a discount. Tests change single keys of
// the result to get the variants they need.
nlohmann::json Shop(const std::string& id, std::vector<std::string> categories) {
    return {{"_id", id},
            {"Categories", {"construction"}},
            {"include_category", "include_shop"},
            {"shop_info",
             {{"shop_categories", categories}, {"price", {{"price", 10}, {"Currency", "Default"}}}}}};
}

// The pointers lead into the vector passed in, so it must outlive the result and must not grow
// while the result is in use.
std::vector<const VOProduct*> Pointers(const std::vector<VOProduct>& products) {
    std::vector<const VOProduct*> out;
    for (const VOProduct& product : products) {
        out.push_back(&product);
    }
    return out;
}

TEST(ShopCategoryTabsTest, StripsIgnoreTheLairAndEnclosureBits) {
    // 8 | 128 is 136, and removing the 128 leaves 8. With all four ignored bits set, 480, nothing
    // is left and the result is 0.
    EXPECT_EQ(TabStripCategory(8 | 128), 8) << "a decoration filter with the enclosure-decoration bit";
    EXPECT_EQ(TabStripCategory(1 | 32), 1);
    EXPECT_EQ(TabStripCategory(32 | 64 | 128 | 256), 0);
    EXPECT_EQ(TabStripCategory(4 | 1024), 4 | 1024) << "other bits stay";
}

// A tab shows for a product sharing both masks, sold in the shop or not; a product without shop
// data never fills one.
TEST(ShopCategoryTabsTest, ATabShowsWhileAProductFillsBothMasks) {
    // The tree leaves the shop for a booster but keeps its shop_info, which is what still lets it
    // fill the tree tab.
    nlohmann::json hidden = Shop("tree_unsold", {"decoration", "tree"});
    hidden["include_category"] = "include_booster_ingame";
    const std::vector<VOProduct> products{Product(Shop("bench", {"decoration", "special"})), Product(hidden),
                                          Product({{"_id", "bare"}, {"Categories", {"construction"}}}),
                                          Product(Shop("grass_pen", {"enclosure", "grass"}))};
    const auto catalogue = Pointers(products);
    // One product has to match both masks. The grass pen has subcategory 1 but category 2, so it
    // fills the tab for 2 and 1 but not the one for 8 and 1, although other products have category
    // 8.
    struct Case {
        const char* name;
        std::int32_t category;
        std::int32_t sub;
        bool visible;
    } cases[] = {
        {"decoration special", 8, 16384, true},
        {"decoration tree, not sold in the shop", 8, 4096, true},
        {"decoration flower, nothing", 8, 1024, false},
        {"grass under decoration", 8, 1, false},
        {"grass under enclosure", 2, 1, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShopTabVisible(catalogue, c.category, c.sub), c.visible) << c.name;
    }
}

TEST(ShopCategoryTabsTest, AForcedTabIsUsedOnceAndTheShownTabIsNotRebuilt) {
    // A forced value of -1 means that no tab is forced. The second and third rows both ask for
    // 1024 while 1024 is in the filter: without a force nothing is rebuilt, but when 1024 is also
    // the forced tab the strip is rebuilt and the force is kept. In the other rows the force is
    // cleared.
    struct Case {
        const char* name;
        std::int32_t filterSub;
        std::int32_t sub;
        std::int32_t forced;
        bool rebuild;
        bool clear;
    } cases[] = {
        {"another tab", 1024, 4096, -1, true, true},
        {"the tab already shown", 1024, 1024, -1, false, true},
        {"the forced tab, already in the filter", 1024, 1024, 1024, true, false},
        {"a tab other than the forced one", 0, 4096, 1024, true, true},
    };
    for (const Case& c : cases) {
        const ShopTabStep step = ShopTabStepOf(c.filterSub, c.sub, c.forced);
        EXPECT_EQ(step.Rebuild, c.rebuild) << c.name;
        EXPECT_EQ(step.ClearForced, c.clear) << c.name;
    }
}

TEST(ShopCategoryTabsTest, PagerButtonsFollowTheStripPositionOrTheButtonCount) {
    // A strip that fits goes by the button count, and the limit lies between five and six: five
    // show no pager, six show both. A wider strip goes by position, here with only three buttons:
    // Left alone at 0.0, both at 0.5, Right alone at 1.0.
    struct Case {
        const char* name;
        bool wider;
        float position;
        int buttons;
        bool left;
        bool right;
    } cases[] = {
        {"fits, five buttons", false, 0.0f, 5, false, false},
        {"fits, six buttons", false, 0.0f, 6, true, true},
        {"wider, at the start", true, 0.0f, 3, true, false},
        {"wider, in the middle", true, 0.5f, 3, true, true},
        {"wider, at the end", true, 1.0f, 3, false, true},
    };
    for (const Case& c : cases) {
        const ShopPagers pagers = ShopPagersOf(c.wider, c.position, c.buttons);
        EXPECT_EQ(pagers.Left, c.left) << c.name;
        EXPECT_EQ(pagers.Right, c.right) << c.name;
    }
}

TEST(ShopCategoryTabsTest, TheDiscountListKeepsOnlyDiscountedProductsInOrder) {
    std::vector<VOProduct> products{Product(Shop("a", {"decoration"})), Product(Shop("b", {"decoration"})),
                                    Product(Shop("c", {"building"})),
                                    Product({{"_id", "no_shop"}, {"Categories", {"construction"}}})};
    // The discounts are set on "c" before "a", yet "a" is expected first: the result follows the
    // catalogue and not the order of discounting. "b" has shop data but no discount, and "no_shop"
    // has no shop data, so both drop out.
    products[2].Shop()->DiscountPrice(server::VOPrice(5, server::Currency::Default, false, true));
    products[0].Shop()->DiscountPrice(server::VOPrice(7, server::Currency::Default, false, true));
    const auto discounted = DiscountedShopProducts(Pointers(products));
    ASSERT_EQ(discounted.size(), 2u);
    EXPECT_EQ(discounted[0]->Id().ToString(), "a");
    EXPECT_EQ(discounted[1]->Id().ToString(), "c");
}

// A gift of DNA parts counts the parts against the completion's need; a construction counts its
// own parts; without a part that completes it there is no count.
TEST(ShopCategoryTabsTest, GiftCardsCountThePartsOfTheirTarget) {
    const auto part = [](const std::string& id, const std::string& result, int required) {
        return Product({{"_id", id},
                        {"Categories", {"convertible"}},
                        {"convertible_info", {{"result", result}, {"required_amount", required}}}});
    };
    // Two parts complete "trex", needing 12 and 40. The earlier one in the catalogue decides, so
    // three owned parts read "3/12" and not "3/40".
    std::vector<VOProduct> products{Product(Shop("trex", {"animal"})), part("dna_trex", "trex", 12),
                                    part("dna_trex_second", "trex", 40), Product(Shop("stego", {"animal"}))};
    const auto catalogue = Pointers(products);
    // This product completes nothing else, so its target is its own id.
    EXPECT_EQ(GiftTargetId(products[0]), "trex");
    EXPECT_EQ(GiftTargetId(products[1]), "trex") << "a part's target is what it completes";
    EXPECT_EQ(GiftPartCount(3, catalogue, "trex"), std::optional<std::string>("3/12"))
        << "the first part counts";
    // No part completes "stego", so the result is empty and not a text that starts with 0.
    EXPECT_EQ(GiftPartCount(0, catalogue, "stego"), std::nullopt);
}

} // namespace
} // namespace mirelon::features
