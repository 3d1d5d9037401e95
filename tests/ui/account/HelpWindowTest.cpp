/*
 * Checks the help window from the categories it offers down to the popup for a single tip. The
 * fixture loads four tips and two category names before any window opens. A test then reads the
 * tiles and rows back as strings, or clicks them and looks at what changed. The window has two
 * states, the category overview and the details, each with its own tile list, and choosing a tile
 * leads from the first to the second.
 */
#include "ui/account/HelpWindow.h"

#include "platform/scene/SceneObject.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Selectables.h"
#include "support/LogCapture.h"
#include "ui/account/AccountWindowsRig.h"
#include "ui/lists/ListConfig.h"
#include "ui/swipe/SwipeListConfig.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::ui {
namespace {

struct HelpWindowTest : ::testing::Test {
    HelpWindowTest() {
        // Names exist for the two categories alone; the tips have none, so their titles come back
        // as the key, the id followed by "_name".
        rig.loca.texts = {{"help_category_general_name", "General"}, {"help_category_guild_name", "Guild"}};
        // Guild first in the reply; the tiles follow the enumeration.
        rig.users.tips = nlohmann::json::parse(R"([
            {"_id": "help_guild_join", "category": "Guild", "type": "tip", "steps": []},
            {"_id": "help_general_move", "category": "general", "type": "tip", "steps": []},
            {"_id": "help<i>odd", "category": 9, "type": "tip", "steps": []},
            {"_id": "help_none", "category": "None", "type": "tip", "steps": []}])");
    }

    HelpWindow& Open() { return rig.Open<HelpWindow>("HelpWindow"); }
    // The tiles that show a category, as "Title(icon)", with "*" for a toggle that is on.
    static std::vector<std::string> Tiles(const SwipeListConfig& list) {
        std::vector<std::string> tiles;
        for (auto* tile : list.Owner().GetComponentsInChildren<HelpCategoryViewModel>()) {
            // Tiles without a category are in the list too and are left out here, so the result
            // holds what the player can choose.
            if (tile->Category() != server::HelpCategory::None) {
                tiles.push_back(tile->_categoryTitle->Text() + "(" + tile->_categoryIcon->Sprite() + ")" +
                                (tile->Toggle->IsOn() ? "*" : ""));
            }
        }
        return tiles;
    }
    static std::vector<HelpSelectionViewModel*> Rows(const HelpWindow& window) {
        return window._helpListConfig->LayoutGroup->Owner().GetComponentsInChildren<HelpSelectionViewModel>();
    }

    testing::AccountWindowsRig rig;
};

TEST_F(HelpWindowTest, OffersTheCategoriesWithTipsInEnumerationOrder) {
    HelpWindow& window = Open();
    // Four tips yield two categories: "general" is matched despite its lower case, the tip with
    // category 9 is listed under Guild, and "None" gives no tile.
    EXPECT_EQ(window.HelpCategories(), (std::vector<server::HelpCategory>{server::HelpCategory::General,
                                                                          server::HelpCategory::Guild}));
    EXPECT_EQ(Tiles(*window._helpCategoriesConfig),
              (std::vector<std::string>{"General(info)", "Guild(guild_big)"}));
    // Nothing is chosen at first, so the overview shows, the details are hidden and no tile
    // carries a "*".
    EXPECT_TRUE(window._categoriesContainer->ActiveSelf());
    EXPECT_FALSE(window._categoryDetailsContainer->ActiveSelf());
    EXPECT_EQ(window._charImage->Sprite(), "char_advisor_big");
}

TEST_F(HelpWindowTest, ChoosingATileShowsTheDetailsWithThatCategorySelectedAndItsTipsListed) {
    HelpWindow& window = Open();
    HelpCategoryViewModel* guild = nullptr;
    for (auto* tile :
         window._helpCategoriesConfig->Owner().GetComponentsInChildren<HelpCategoryViewModel>()) {
        if (tile->Category() == server::HelpCategory::Guild) {
            guild = tile;
        }
    }
    // Stops here if the tile is missing, since the next line dereferences the pointer.
    ASSERT_NE(guild, nullptr);
    guild->_button->OnClick().Invoke();

    EXPECT_FALSE(window._categoriesContainer->ActiveSelf());
    EXPECT_TRUE(window._categoryDetailsContainer->ActiveSelf());
    EXPECT_EQ(Tiles(*window._helpCategoryDetailsConfig),
              (std::vector<std::string>{"General(info)", "Guild(guild_big)*"}));
    std::vector<std::string> titles;
    for (auto* row : Rows(window)) {
        // Each row must be visible as well as present, because a title on a hidden row would
        // otherwise pass.
        ASSERT_TRUE(row->Owner().ActiveSelf());
        titles.push_back(row->_helpTitle->Text());
    }
    // The "<" of the odd id is wrapped in noparse tags, so the label prints "<i>" as text instead
    // of turning italic.
    EXPECT_EQ(titles,
              (std::vector<std::string>{"help_guild_join_name", "help<noparse><</noparse>i>odd_name"}))
        << "in the reply's order; a server id without a text is escaped";

    Rows(window).at(0)->_button->OnClick().Invoke();
    EXPECT_EQ(rig.helpPopup.opened, (std::vector<std::string>{"help_guild_join"}))
        << "not animated, not forced";

    // Another category from the details tiles refills the tip list.
    for (auto* tile :
         window._helpCategoryDetailsConfig->Owner().GetComponentsInChildren<HelpCategoryViewModel>()) {
        if (tile->Category() == server::HelpCategory::General) {
            // In the details a category is switched through the tile's toggle, not its button. The
            // list shrinks from two rows to one, so a row left over from Guild would fail the size
            // check.
            tile->Toggle->SetIsOn(true);
        }
    }
    ASSERT_EQ(Rows(window).size(), 1u);
    EXPECT_EQ(Rows(window)[0]->Help()->Id, "help_general_move");
}

TEST_F(HelpWindowTest, TipsThatCannotBeReadOfferNoCategoryAndSayWhy) {
    rig.users.tips = nlohmann::json::parse(R"({"not": "a list"})");
    // Has to exist before Open(), because the tips are read while the window opens.
    mirelon::testing::LogCapture log;
    // Open() throws if no window appears, so reaching the next line shows that unreadable tips do
    // not keep the window from opening.
    HelpWindow& window = Open();
    EXPECT_TRUE(window.HelpCategories().empty());
    EXPECT_TRUE(Tiles(*window._helpCategoriesConfig).empty());
    EXPECT_TRUE(log.Contains("HelpWindow: the help tips cannot be read"));
}

} // namespace
} // namespace mirelon::ui
