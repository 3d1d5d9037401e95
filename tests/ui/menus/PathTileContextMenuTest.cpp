/*
 * Checks the context menu of a path tile placed in a test park, with small fakes standing in for
 * the shop, the placement starter and the user manager. The fixture puts the fakes in the rig's
 * locator, and the menu module is added to a spawned tile. Clicking Buy then runs from the menu
 * through the shop's answers to the starter, which records the placement it was asked to start.
 * The second test checks that the tile's position decides whether Remove and Move are offered.
 */
#include "ui/menus/PathTileContextMenu.h"

#include "movement/blockers/PathRig.h"
#include "park/objects/BuyAgainSeams.h"
#include "park/records/ConstructionInfo.h"
#include "platform/json/Reader.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "server/account/AccountFakes.h"
#include "server/account/User.h"
#include "ui/menus/ContextMenuViews.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace mirelon::ui {
namespace {

struct SandTile : park::IBuyAgainProduct {
    kernel::MongoId id{std::string("product_sand")};
    const kernel::MongoId& Id() const override { return id; }
    std::uint32_t MinLevel() const override { return 1; }
    std::string Skin() const override { return ""; }
    std::string LocalizedName() const override { return "Sand"; }
    std::uint32_t IncludeCategory() const override { return 64; }
    std::uint32_t ShopCategory() const override { return 0; }
    std::uint32_t ShopSubCategory() const override { return 0; }
    bool IsNew() const override { return false; }
    void IsNew(bool) override {}
    bool HasConvertibleInfo() const override { return false; }
    // Parses the record anew on each call and returns it by value, so callers share nothing.
    std::optional<park::ConstructionInfo> Construction() const override {
        return platform::json::ReadText<park::ConstructionInfo>(
            R"({"construction_type": "Ground", "object_id": "ground_sand"})");
    }
    std::int32_t ShopMinLevel() const override { return 1; }
    world::BuyLimits ShopBuyLimits() const override { return {1, 100, 1, 0, 100}; }
};

// No tile stored: Buy buys one.
struct Shop : park::IBuyAgainShop {
    // Answers with the sand product for whatever template id is asked, so the test need not match
    // the id of the spawned tile.
    const park::IBuyAgainProduct* GetProductByObjectTemplateId(const std::string&) const override {
        return &sand;
    }
    // Null means that nothing is in the warehouse, which sends Buy to StartBuyPlacement instead of
    // StartWarehousePlacement.
    park::IBuyAgainStack* GetWarehouseProductByTemplateId(const kernel::MongoId&, bool) override {
        return nullptr;
    }
    std::int32_t GetWarehouseProductBuyCount(const kernel::MongoId&) const override { return 0; }
    void UpdateWarehouseProduct(park::IBuyAgainStack&) override {}
    // Handed out by address, so the product pointer stays valid as long as the shop does.
    SandTile sand;
};

struct Starter : park::IProductPlacementStarter {
    void StartWarehousePlacement(const park::IBuyAgainProduct&, park::IBuyAgainStack&,
                                 const park::PlacementStart&) override {
        ++stored;
    }
    void StartBuyPlacement(const park::IBuyAgainProduct&, const park::PlacementStart& start) override {
        // Keeps a copy of the start data, so the test can read it after the click has returned.
        bought.push_back(start);
    }
    int stored = 0;
    std::vector<park::PlacementStart> bought;
};

struct Players : testing::FakeUserManager {
    // Reports each level as reached, so the user's level cannot disable the Buy button.
    bool ReachedLevel(std::int32_t, bool) override { return true; }
};

struct PathTileMenuTest : ::testing::Test {
    // The locator is given addresses of the fixture's own members, and this happens before a test
    // can make a menu that asks for them.
    PathTileMenuTest() {
        rig.locator.Provide<park::IBuyAgainShop>(&shop);
        rig.locator.Provide<park::IProductPlacementStarter>(&starter);
        rig.locator.Provide<server::IUserManager>(&players);
    }
    // Adds a fresh menu module to the tile and returns it by reference. The tile owns the module,
    // so the reference is good only while the tile lives.
    PathTileContextMenu& MenuOf(const std::shared_ptr<world::GameEntity>& tile) {
        tile->AddModule(PathTileMenus().MakePathTileMenu());
        return *tile->GetModule<PathTileContextMenu>();
    }

    testing::PathRig rig;
    Shop shop;
    Starter starter;
    Players players;
};

TEST_F(PathTileMenuTest, OneBuyButtonThatLaysAnotherTileOfTheGround) {
    auto tile = rig.Spawn(36, 44);
    PathTileContextMenu& menu = MenuOf(tile);
    EXPECT_EQ(menu.ContextMenu(), "StandardContextMenu");
    EXPECT_TRUE(menu.GetContextMenuInfoElementConfigs().empty());
    std::vector<ContextMenuButtonConfig> buttons = menu.GetContextMenuButtonConfigs();
    // Stops the test here if the count is wrong, since the next line takes a reference to the
    // first element.
    ASSERT_EQ(buttons.size(), 1u);
    const ContextMenuButtonConfig& buy = buttons[0];
    EXPECT_EQ(buy.Label, "button_buy");
    EXPECT_EQ(buy.Icon, "icon_to_shop");
    EXPECT_TRUE(buy.Enabled);
    EXPECT_TRUE(buy.CloseOnClick);
    EXPECT_TRUE(buy.TooltipTitle.empty());
    EXPECT_EQ(buy.TooltipText, "tt_context_menu_buy_text");
    EXPECT_FLOAT_EQ(buy.Progress, -1.0f);
    EXPECT_FALSE(buy.Hidden);
    EXPECT_FALSE(buy.ShowSaleIcon);

    // The click delegate takes a real ContextMenuButton, so a small scene graph is set up just to
    // host one.
    platform::FrameLoop loop;
    platform::SceneGraph graph{loop};
    auto& button = graph.CreateObject("Button").AddComponent<ContextMenuButton>();
    buy.ClickDelegate(button);
    ASSERT_EQ(starter.bought.size(), 1u);
    EXPECT_EQ(starter.bought[0].PlacementSteps, 4);
    // The new placement carries on from the clicked tile: its cell (36, 44) is the first of the
    // previous cells.
    EXPECT_EQ(starter.bought[0].PreviousCells[0], world::Cell::GetCell(36, 44));
}

TEST_F(PathTileMenuTest, TilesOfTheEntranceRoadHaveNoMoveOrRemove) {
    struct Case {
        std::int32_t x, y;
        bool road;
    };
    // The pairs (40, 32) and (40, 40), and (32, 28) and (32, 20), differ in y alone but have
    // different answers, so x by itself cannot decide what belongs to the road.
    const Case cases[] = {{36, 0, true}, {40, 32, true}, {32, 28, true}, {40, 40, false}, {32, 20, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        const std::vector<ContextMenuBaseButtonConfig> base =
            MenuOf(rig.Spawn(c.x, c.y)).GetContextMenuBaseButtonConfigs();
        if (c.road) {
            EXPECT_TRUE(base.empty());
            continue;
        }
        ASSERT_EQ(base.size(), 2u);
        // Remove comes before Move here, the reverse of the enclosure decoration's menu.
        EXPECT_EQ(base[0].Type, ContextMenuBaseButtonConfig::BaseButtonType::Remove);
        EXPECT_EQ(base[0].ToolTipText, "tt_context_menu_to_warehouse_text");
        EXPECT_EQ(base[1].Type, ContextMenuBaseButtonConfig::BaseButtonType::Move);
        EXPECT_EQ(base[1].ToolTipText, "tt_context_menu_move_text");
    }
}

} // namespace
} // namespace mirelon::ui
