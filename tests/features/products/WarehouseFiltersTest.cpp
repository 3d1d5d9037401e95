/*
 * Checks what the warehouse window lists and how its taps are decided: the filter panel, the stack
 * list, card order, search, tool tabs and the start values of a placement. The list tests share
 * one small warehouse loaded through a product manager. Listed hands its stacks, an optional task
 * filter, the panel as currently set and a park type to the listing function, so a test clicks
 * options first and lists afterwards. The other tests call the rules with plain values and need no
 * services.
 */
#include "features/products/warehouse/WarehouseFilters.h"

#include "features/products/ProductFilter.h"
#include "features/products/ProductManager.h"
#include "features/products/ProductService.h"
#include "features/products/VOProduct.h"
#include "features/products/VOWarehouseProduct.h"
#include "features/products/warehouse/WarehouseWindow.h"
#include "kernel/services/MessageBus.h"
#include "support/FakeServiceLocator.h"
#include "support/RecordingRemote.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::features {
namespace {

using json = nlohmann::json;

// Keeps the options in panel order, so a comparison checks their positions as well; ClickOption
// counts by the same positions.
std::vector<ShopSubCategories> OptionsOf(const VOWarehouseFilterCategory& category) {
    std::vector<ShopSubCategories> options;
    for (const VOWarehouseFilterOption& option : category.FilterOptions) {
        options.push_back(option.ShopSubCategory);
    }
    return options;
}

std::vector<bool> ActiveOf(const VOWarehouseFilterCategory& category) {
    std::vector<bool> active;
    for (const VOWarehouseFilterOption& option : category.FilterOptions) {
        active.push_back(option.IsActive);
    }
    return active;
}

TEST(WarehouseFilterPanel, TheFourCategoriesTheirOptionsAndPanelSizes) {
    using S = ShopSubCategories;
    // Positions matter to the other tests, which click by index: 0 is the animal category, 2 the
    // buildings, 3 the decorations. The first two offer the same habitats.
    const std::vector<VOWarehouseFilterCategory> config = VOWarehouseFilterCategory::Config();
    ASSERT_EQ(config.size(), 4u);
    const std::vector<S> habitats{S::all,      S::grass,  S::forest_steppe, S::sand, S::fire,
                                  S::tropical, S::forest, S::ice,           S::water};
    EXPECT_EQ(OptionsOf(config[0]), habitats);
    EXPECT_EQ(OptionsOf(config[1]), habitats);
    EXPECT_EQ(OptionsOf(config[2]), (std::vector<S>{S::all, S::shop, S::path, S::wastebin, S::feature}));
    EXPECT_EQ(OptionsOf(config[3]),
              (std::vector<S>{S::all, S::toilet, S::flower, S::bush, S::tree, S::border, S::special, S::event,
                              S::spring, S::summer, S::fall, S::winter}))
        << "the guild's animal statues are hidden";
    EXPECT_EQ(config[0].FilterOptions[0].Icon, "icon_inventory_all");
    EXPECT_EQ(config[0].FilterOptions[1].Icon, "icon_enclosure_grass");
    EXPECT_EQ(config[3].FilterOptions[8].Icon, "icon_guild_spring");
    EXPECT_EQ(config[3].Icon, "deco_big");

    struct Size {
        std::size_t options;
        float width, height;
    };
    // The width grows by 135 for each started group of three options: 5 options are two groups at
    // 360, 9 are three at 495, 12 are four at 630, all equally high. A single option gets a
    // smaller panel of its own.
    for (const Size& s : {Size{12, 630, 455}, Size{9, 495, 455}, Size{5, 360, 455}, Size{1, 279, 185}}) {
        const WarehouseFilterPanelSize size = VOWarehouseFilterCategory::PanelSize(s.options);
        EXPECT_FLOAT_EQ(size.Width, s.width) << s.options;
        EXPECT_FLOAT_EQ(size.Height, s.height) << s.options;
    }
}

TEST(WarehouseFilterPanel, OptionTapsFollowTheAllRules) {
    std::vector<VOWarehouseFilterCategory> config = VOWarehouseFilterCategory::Config();
    VOWarehouseFilterCategory& buildings = config[2];
    // In each state checked here either `all` is active alone or at least one other option is.
    // HasActiveFilterOptions speaks of those others, so it is false while `all` is on and true
    // even when every kind is chosen.
    ASSERT_EQ(ActiveOf(buildings), (std::vector<bool>{true, false, false, false, false}));

    // Deactivating `all` chooses every building kind.
    buildings.ClickOption(0);
    EXPECT_EQ(ActiveOf(buildings), (std::vector<bool>{false, true, true, true, true}));
    EXPECT_TRUE(buildings.HasActiveFilterOptions);

    // Activating `all` again clears them.
    buildings.ClickOption(0);
    EXPECT_EQ(ActiveOf(buildings), (std::vector<bool>{true, false, false, false, false}));
    EXPECT_FALSE(buildings.HasActiveFilterOptions);

    // One option replaces `all`; deactivating the last one brings `all` back.
    buildings.ClickOption(2);
    EXPECT_EQ(ActiveOf(buildings), (std::vector<bool>{false, false, true, false, false}));
    EXPECT_TRUE(buildings.HasActiveFilterOptions);
    buildings.ClickOption(2);
    EXPECT_EQ(ActiveOf(buildings), (std::vector<bool>{true, false, false, false, false}));
    EXPECT_FALSE(buildings.HasActiveFilterOptions);
    EXPECT_FALSE(AnyWarehouseFilterActive(config));
}

// The warehouse of a small park: animals of two habitats, a shop, a bench, a DNA part, a hidden
// product, an ocean-only product.
class WarehouseListTest : public ::testing::Test {
protected:
    WarehouseListTest() {
        locator.Provide<kernel::IMessageBus>(&bus);
        manager.Initialize();
        const auto shop = [](json categories) { return json{{"shop_categories", std::move(categories)}}; };
        remote.Reply(
            "getProducts",
            {{"templates",
              json::array({
                  {{"_id", "rex"},
                   {"Categories", {"construction"}},
                   {"shop_info", shop({"animal", "grass"})}},
                  {{"_id", "yeti"}, {"Categories", {"construction"}}, {"shop_info", shop({"animal", "ice"})}},
                  {{"_id", "store"},
                   {"Categories", {"construction"}},
                   {"shop_info", shop({"building", "shop"})}},
                  {{"_id", "bench"},
                   {"Categories", {"construction"}},
                   {"shop_info", shop({"decoration", "special"})}},
                  {{"_id", "rex_part"},
                   {"Categories", {"convertible"}},
                   {"convertible_info", {{"result", "rex"}, {"required_amount", 10}}},
                   {"shop_info", shop({"misc"})}},
                  {{"_id", "secret"},
                   {"Categories", {"construction"}},
                   {"include_category", "include_hide_in_warehouse"},
                   {"shop_info", shop({"decoration"})}},
                  {{"_id", "reef"}, {"Categories", {"construction"}}, {"park_types", {"neogene"}}},
              })}});
        // Each stack missing from the plain list fails one rule: empty has no units, part is a
        // convertible, secret is hidden by its include_category, reef belongs to another park
        // type. empty has the latest change, 99, so it would lead the cards if stacks of 0 were
        // not dropped. store and bench share 20 to test ties.
        manager.RefreshWarehouseProducts(json::array({
            {{"_id", "rex"}, {"product_id", "rex"}, {"count", 1}, {"last_updated", 10}},
            {{"_id", "yeti"}, {"product_id", "yeti"}, {"count", 1}, {"last_updated", 30}},
            {{"_id", "store"}, {"product_id", "store"}, {"count", 2}, {"last_updated", 20}},
            {{"_id", "bench"}, {"product_id", "bench"}, {"count", 3}, {"last_updated", 20}},
            {{"_id", "empty"}, {"product_id", "bench"}, {"count", 0}, {"last_updated", 99}},
            {{"_id", "part"}, {"product_id", "rex_part"}, {"count", 4}},
            {{"_id", "secret"}, {"product_id", "secret"}, {"count", 1}},
            {{"_id", "reef"}, {"product_id", "reef"}, {"count", 1}},
        }));
    }

    // Borrowed pointers: the manager owns the stacks, so the result must not outlive them.
    std::vector<const VOWarehouseProduct*> All() const {
        std::vector<const VOWarehouseProduct*> stacks;
        for (const auto& stack : manager.Stacks()) {
            stacks.push_back(stack.get());
        }
        return stacks;
    }
    static std::vector<std::string> Ids(const std::vector<const VOWarehouseProduct*>& stacks) {
        std::vector<std::string> ids;
        for (const VOWarehouseProduct* stack : stacks) {
            ids.push_back(stack->StackId.ToString());
        }
        return ids;
    }
    std::vector<std::string> Listed(const ProductFilter* filter,
                                    std::optional<std::int32_t> parkType = 1) const {
        return Ids(WarehouseListStacks(All(), filter, panel, parkType));
    }

    testing::FakeServiceLocator locator;
    kernel::MessageBus bus;
    testing::RecordingRemote remote;
    ProductService productService{remote};
    ProductManager manager{productService, bus};
    std::vector<VOWarehouseFilterCategory> panel = VOWarehouseFilterCategory::Config();
};

TEST_F(WarehouseListTest, EmptyStacksPartsHiddenAndForeignProductsStayOut) {
    EXPECT_EQ(Listed(nullptr), (std::vector<std::string>{"rex", "yeti", "store", "bench"}));
    // reef names a park type and joins under 2; the other products name none and are listed under
    // both.
    EXPECT_EQ(Listed(nullptr, 2), (std::vector<std::string>{"rex", "yeti", "store", "bench", "reef"}))
        << "allowed in its own park type";

    // A task's filter passes what the rules would leave out.
    const ProductFilter parts(ProductCategory::convertible, std::nullopt);
    // The filter also removes the stacks that the plain rules would list, since their products are
    // in another category.
    EXPECT_EQ(Listed(&parts), (std::vector<std::string>{"part"}));
}

TEST_F(WarehouseListTest, ThePanelNarrowsTheList) {
    // Grass only, in the animal category: every other stack is hidden.
    panel[0].ClickOption(1);
    // yeti is an animal too, but of ice, so the option decides within the category. store and
    // bench are hidden although their own categories still stand on `all`: once one category has
    // an option chosen, those left on `all` add nothing.
    EXPECT_EQ(Listed(nullptr), (std::vector<std::string>{"rex"}));
    // Every building kind chosen as well: the store joins, the bench stays out.
    panel[2].ClickOption(0);
    // Categories add up instead of narrowing each other: a stack is listed when one of the chosen
    // categories takes it, so rex stays.
    EXPECT_EQ(Listed(nullptr), (std::vector<std::string>{"rex", "store"}));
    // Back to `all` in both: everything again.
    panel[0].ClickOption(1);
    panel[2].ClickOption(0);
    EXPECT_EQ(Listed(nullptr), (std::vector<std::string>{"rex", "yeti", "store", "bench"}));
}

TEST_F(WarehouseListTest, CardsShowNewFirstThenTheLatestChangeStably) {
    // rex has the oldest change, 10, so just the new mark can put it first. After it come yeti
    // with 30, then store and bench, equal at 20, in warehouse order.
    manager.ToggleNewWarehouseProduct(*manager.GetWarehouseProductByMongoId("rex"), true);
    EXPECT_EQ(Ids(OrderWarehouseCards(WarehouseListStacks(All(), nullptr, panel, 1))),
              (std::vector<std::string>{"rex", "yeti", "store", "bench"}));
    // A stack of 0 is never a card, even handed over directly.
    EXPECT_EQ(Ids(OrderWarehouseCards({manager.GetWarehouseProductByMongoId("empty")})),
              std::vector<std::string>{});
}

TEST_F(WarehouseListTest, SearchMatchesTheNameInAnyCase) {
    // The match is on the product, not the stack id: the stack called empty holds benches and is
    // found too. Search leaves stacks of 0 in; ordering the cards drops them.
    EXPECT_EQ(Ids(SearchWarehouseStacks(All(), "BeNcH")), (std::vector<std::string>{"bench", "empty"}));
    EXPECT_EQ(Ids(SearchWarehouseStacks(All(), "zebra")), std::vector<std::string>{});
    EXPECT_EQ(SearchWarehouseStacks(All(), "").size(), manager.Stacks().size());
}

// --- the window's rules ------------------------------------------------------------------------------

TEST(WarehouseToolTabs, LevelConstantUnlockAndTipOncePerDevice) {
    EXPECT_EQ(ToolUnlockLevel(std::nullopt), 1000);
    // The constant is cut to a whole level, so 12.9 gives 12, not 13. Without a constant the level
    // is 1000, which keeps a player of 999 locked out.
    EXPECT_EQ(ToolUnlockLevel(12.9), 12);
    struct Case {
        const char* what;
        std::int32_t level, unlockLevel;
        bool unlocked, tipShown;
        bool lockShown, markerShown;
        ToolTabTap tap;
    };
    // Level comes before purchase: at 9 of 10 a bought tool is still locked. From the level on, a
    // tool not yet bought shows the marker; its first tap gives the tip, later ones the popup. The
    // tip flag is not passed to ToolTabStateOf, so it changes the tap and not the look of the tab.
    const Case cases[] = {
        {"no constant: locked at 999", 999, 1000, false, false, true, false, ToolTabTap::LockedPopup},
        {"at the level, not bought: first tap shows the tip", 10, 10, false, false, false, true,
         ToolTabTap::TipThenBuy},
        {"later taps only offer it", 10, 10, false, true, false, true, ToolTabTap::BuyPopup},
        {"bought: the tool starts, no marker", 11, 10, true, true, false, false, ToolTabTap::StartTool},
        {"bought but below the level: still locked", 9, 10, true, false, true, false,
         ToolTabTap::LockedPopup},
    };
    for (const Case& c : cases) {
        const ToolTabState state = ToolTabStateOf(c.level, c.unlockLevel, c.unlocked);
        EXPECT_EQ(state.LockShown, c.lockShown) << c.what;
        EXPECT_EQ(state.UnlockedMarkerShown, c.markerShown) << c.what;
        EXPECT_EQ(DecideToolTabTap(c.level, c.unlockLevel, c.unlocked, c.tipShown), c.tap) << c.what;
    }
}

TEST(WarehouseSelectionRules, BuiltLimitGroundStepsAndShiny) {
    VOProduct store;
    park::ConstructionInfo construction;
    // The second argument of the decision is the number already built: with a maximum of 2, one
    // built leaves room and two do not. A maximum of 0 has to be recognised before comparing, or
    // 50 built would count as over it.
    construction.BuiltLimitMax = 2;
    store.ConstructionData(construction);
    EXPECT_EQ(DecideWarehouseSelection(store, 1), WarehouseSelection::Place);
    EXPECT_EQ(DecideWarehouseSelection(store, 2), WarehouseSelection::BuiltLimitReached);
    construction.BuiltLimitMax = 0;
    store.ConstructionData(construction);
    EXPECT_EQ(DecideWarehouseSelection(store, 50), WarehouseSelection::Place) << "0 is no limit";
    // A product without construction data has nothing to place, so the selection is cancelled.
    EXPECT_EQ(DecideWarehouseSelection(VOProduct(), 0), WarehouseSelection::Cancel);

    VOWarehouseProduct stack;
    PlacementStartValues values = WarehousePlacementStart(store, stack, false);
    EXPECT_EQ(values.PlacementSteps, 1);
    EXPECT_FALSE(values.RestartWithBuyAllowed);
    EXPECT_TRUE(values.DataParams.empty());

    construction.ConstructionType = park::ConstructionType::Ground;
    store.ConstructionData(construction);
    park::WarehouseProductInfo info;
    info.Shiny = true;
    stack.ProductInfo = info;
    // Three inputs differ from the call above: the Ground type raises the steps from 1 to 4, the
    // last argument comes back as RestartWithBuyAllowed, and the shiny info adds its data
    // parameter.
    values = WarehousePlacementStart(store, stack, true);
    EXPECT_EQ(values.PlacementSteps, 4);
    EXPECT_TRUE(values.RestartWithBuyAllowed);
    EXPECT_EQ(values.DataParams, std::vector<std::string>{"shiny"});
}

} // namespace
} // namespace mirelon::features
