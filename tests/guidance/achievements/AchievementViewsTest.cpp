/*
 * Drives the achievement item, window, popup, reward tip and menu pointer, with a fake in place of
 * the manager they read from. Levels are parsed from JSON by ReadAchievements, handed to a view
 * directly or put in the fake's public lists, and the view's widgets are then read back. The fake
 * announces nothing when its fields change, so a test re-enables the window or picks a tab to make
 * a change show. The rig registers views and services before a prefab is instantiated, and the
 * tests step time with Advance.
 */
#include "guidance/achievements/AchievementViews.h"

#include "guidance/GuidanceServices.h"
#include "guidance/achievements/AchievementManager.h"
#include "guidance/achievements/AchievementNotification.h"
#include "guidance/achievements/AchievementToolTip.h"
#include "guidance/achievements/IAchievementManager.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Selectables.h"
#include "tasks/conditions/Condition.h"
#include "ui/hud/MenuViews.h"
#include "ui/hud/MenuWidget.h"
#include "ui/lists/ListConfig.h"
#include "ui/popups/ActionViewModel.h"
#include "ui/testing/UiRig.h"
#include "ui/widgets/ProgressBar.h"
#include "ui/windows/StartHighlightMessage.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::guidance {
namespace {

using json = nlohmann::json;

// Fake manager whose list getters return references to its public fields, so a test changes what
// the views read by assigning to open, finished or signedIn. The empty overrides ignore their
// call.
class Achievements : public IAchievementManager {
public:
    std::int32_t AchievementCount() const override { return 0; }
    bool GooglePlayAuthenticated() const override { return signedIn; }
    const std::vector<std::shared_ptr<VOAchievement>>& AchievementTemplates() const override {
        return templates;
    }
    const std::vector<AchievementLevelPtr>& CurrentAchievementLevels() const override { return open; }
    const std::vector<AchievementLevelPtr>& FinishedAchievementLevels() const override { return finished; }
    void GetAllAchievementTemplates() override {}
    void ShowAchievementNotification(const AchievementLevelPtr&) override {}
    // The number comes from the level's id, not from its place in a list: an id ending in
    // lvl_xp__3 gives achievement_rank_3. The type is the part before lvl_, so the levels of one
    // achievement share a type picture.
    std::string GetAchievementLevelImage(const VOAchievementLevel& level) const override {
        return "achievement_rank_" + std::to_string(AchievementLevelNumberOf(level.Id));
    }
    std::string GetAchievementLevelMaterial(const VOAchievementLevel&) const override { return {}; }
    std::string GetAchievementTypeImage(const VOAchievementLevel& level) const override {
        return "type_" + AchievementTypeOf(level.Id);
    }
    std::string GetAchievementType(const VOAchievementLevel& level) const override {
        return AchievementTypeOf(level.Id);
    }
    std::int32_t GetAchievementLevel(const VOAchievementLevel& level) const override {
        return AchievementLevelNumberOf(level.Id);
    }
    void GooglePlayAuthenticate() override {}
    void OpenGooglePlayAchievementUi() override { ++platformOpened; }
    // rfind with position 0 can match only at the very start, which makes this a prefix test. Ids
    // built from Platform begin with the prefix and get platform_id; ids built from A differ at
    // their last letter and get an empty string, so the window lists them.
    std::string GetGoogleAchievementId(const VOAchievementLevel& level) const override {
        return level.Id.rfind("5f3a000000000000000000c", 0) == 0 ? "platform_id" : "";
    }
    void ProgressGoogleAchievement(const std::string&, double) override {}

    bool signedIn = false;
    int platformOpened = 0;
    std::vector<std::shared_ptr<VOAchievement>> templates;
    std::vector<AchievementLevelPtr> open;
    std::vector<AchievementLevelPtr> finished;
};

json Level(const std::string& id, int target, json actions = json::array()) {
    // The extra braces around the condition make conditions an array of one object; with one pair
    // fewer nlohmann would build a plain object. The default for actions is an empty array, not
    // null.
    return {{"_id", id},
            {"conditions", {{{"type", "CollectXpPinsCondition"}, {"target", target}}}},
            {"actions", actions}};
}

// Wraps the levels in one achievement, runs them through ReadAchievements and returns that
// achievement's levels. If the reader yields no achievement the result is an empty vector, not a
// failure, so callers assert the size before they index.
std::vector<AchievementLevelPtr> Levels(const std::string& achievement, const json& levels) {
    auto read = ReadAchievements(json::array({{{"_id", achievement}, {"achievement_levels", levels}}}));
    return read.empty() ? std::vector<AchievementLevelPtr>{} : read.front()->AchievementLevels;
}

constexpr const char* A = "5f3a000000000000000000a1";
constexpr const char* Platform = "5f3a000000000000000000c1";

struct AchievementRig : ui::testing::UiRig {
    Achievements manager;
    platform::TweenManager tweens{loop};

    // This has to be done before a prefab is instantiated: the folder tells the graph where the
    // templates lie, and the registration makes the guidance components known to it.
    AchievementRig() {
        graph.SetTemplateFolder(std::filesystem::path(MIRELON_DATA_DIR) / "ui");
        RegisterGuidanceViews(graph.Components());
        locator.Provide<IAchievementManager>(&manager);
        locator.Provide<platform::TweenManager>(&tweens);
    }
    template <class T> T& Make(const std::string& path) {
        platform::SceneObject* object = graph.Instantiate(path);
        EXPECT_NE(object, nullptr);
        return *object->GetComponentInChildren<T>(true);
    }
};

// An item names its level by the rank number, follows an open level's first condition, shows a
// finished one as a full bar with its date, and wobbles while the level is nearly met.
TEST(AchievementViewsTest, TheItemShowsRankProgressDateAndTheNearlyMetWobble) {
    AchievementRig rig;
    // The XP reward is written before the currency and the ranks jump from 1 to 3, so neither the
    // reward order nor the rank can pass by following the JSON: the second level has index 1 but
    // rank 3.
    auto levels =
        Levels(A, json::array({Level(std::string(A) + "lvl_xp__1", 10,
                                     {{{"type", "GrantXpAction"}, {"amount", 5}},
                                      {{"type", "GrantBalanceAction"}, {"amount", 9}, {"currency", 0}}}),
                               Level(std::string(A) + "lvl_xp__3", 100)}));
    ASSERT_EQ(levels.size(), 2u);
    platform::SceneObject* window = rig.graph.Instantiate("Prefabs/UI/Windows/AchievementWindow");
    ASSERT_NE(window, nullptr);
    // The window is not activated in this test, so the search includes inactive objects and the
    // item is driven by hand.
    AchievementViewModel& item = *window->GetComponentInChildren<AchievementViewModel>(true);

    item.AchievementLevel(levels[1]);
    EXPECT_EQ(item._levelImage->Sprite(), "achievement_rank_3");
    EXPECT_EQ(item._subHeader->Text(), "achievement_rank_name_3");
    EXPECT_EQ(item._typeImage->Sprite(), "type_5f3a000000000000000000a1");
    EXPECT_FLOAT_EQ(item._progressBar->MaxAmount(), 100.0f);
    EXPECT_TRUE(item.Rewards().empty()) << "no visualizable reward: no tip list";
    EXPECT_FALSE(item.TypeImageAnimated());

    // The bar is read before Refresh, so it has to move with Progress and Evaluate alone. The
    // wobble is read after Refresh, at 95 of 100.
    levels[1]->FirstCondition()->Progress(95);
    levels[1]->FirstCondition()->Evaluate();
    EXPECT_FLOAT_EQ(item._progressBar->CurrentAmount(), 95.0f) << "the bar follows the condition";
    item.Refresh();
    EXPECT_TRUE(item.TypeImageAnimated()) << "nearly met";

    item.AchievementLevel(levels[0]);
    EXPECT_FALSE(item.TypeImageAnimated());
    ASSERT_EQ(item.Rewards().size(), 2u);
    EXPECT_EQ(item.Rewards()[0]->SortValue(), 1) << "the currency before the XP";

    // Copy with a time yields the finished form of the level. The source stands at 0 of 10, so the
    // full bar below comes from the finish time and not from progress.
    auto finished = levels[0]->Copy(kernel::DateUtils::FromUnixTime(1'800'000'000));
    item.AchievementLevel(finished);
    EXPECT_FLOAT_EQ(item._progressBar->Fraction(), 1.0f);
    EXPECT_EQ(item._progressBar->FillText->Text(),
              kernel::DateUtils::FormatDate(kernel::DateUtils::FromUnixTime(1'800'000'000), "d"));
    // The two entries are still those of the copy shown just before, so Rewards() does not always
    // describe the level now on show.
    item.AchievementLevel(levels[1]);
    EXPECT_EQ(item.Rewards().size(), 2u) << "a level without rewards keeps the earlier list";

    item.AchievementLevel(nullptr);
    EXPECT_FALSE(item.Owner().ActiveSelf());
}

// The window lists the levels without a platform id, the most progressed and the latest finished
// first; the tabs switch only while their toggle is on; the platform button follows the sign-in.
TEST(AchievementViewsTest, TheWindowListsTabsAndThePlatformButton) {
    AchievementRig rig;
    auto a = Levels(
        A, json::array({Level(std::string(A) + "lvl_xp__1", 10), Level(std::string(A) + "lvl_xp__2", 10)}));
    auto p = Levels(Platform, json::array({Level(std::string(Platform) + "lvl_pl__1", 10)}));
    ASSERT_EQ(a.size(), 2u);
    ASSERT_EQ(p.size(), 1u);
    a[1]->FirstCondition()->Progress(5);
    // The platform level sits in the middle and a[0], at 0 of 10, comes before a[1] at 5 of 10. A
    // window that merely copied this list would fail both the filter and the order.
    rig.manager.open = {a[0], p[0], a[1]};
    rig.manager.finished = {a[0]->Copy(kernel::DateUtils::FromUnixTime(100)),
                            a[1]->Copy(kernel::DateUtils::FromUnixTime(200))};

    platform::SceneObject* object = rig.graph.Instantiate("Prefabs/UI/Windows/AchievementWindow");
    ASSERT_NE(object, nullptr);
    auto& window = *object->GetComponent<AchievementWindow>();
    object->SetActive(true);
    rig.Advance(0.5f);
    EXPECT_TRUE(window._openContainer->ActiveSelf());
    EXPECT_FALSE(window._finishedContainer->ActiveSelf());

    std::vector<std::string> open;
    for (auto* item : window._openList->Owner().GetComponentsInChildren<AchievementViewModel>(false)) {
        open.push_back(item->AchievementLevel()->Id);
    }
    EXPECT_EQ(open, (std::vector<std::string>{a[1]->Id, a[0]->Id}));
    std::vector<std::int64_t> finished;
    // The finished container is inactive at this point, so the search has to include inactive
    // objects. That can also bring in cells without a level, which are passed over before
    // FinishedTime is read.
    for (auto* item : window._finishedList->Owner().GetComponentsInChildren<AchievementViewModel>(true)) {
        if (item->AchievementLevel()) {
            finished.push_back(kernel::DateUtils::ToUnixTime(*item->AchievementLevel()->FinishedTime));
        }
    }
    EXPECT_EQ(finished, (std::vector<std::int64_t>{200, 100}));

    EXPECT_TRUE(window._platformButton->Owner().ActiveSelf());
    EXPECT_FALSE(window._platformButton->Interactable());

    // Asked for the finished tab while its toggle is off, SwitchTab leaves the containers alone.
    // Turning the toggle on is enough to switch, with no further call from the test.
    window.SwitchTab(2);
    EXPECT_TRUE(window._openContainer->ActiveSelf()) << "the finished toggle is off";
    window._finishedToggle->SetIsOn(true);
    EXPECT_FALSE(window._openContainer->ActiveSelf());
    EXPECT_TRUE(window._finishedContainer->ActiveSelf());
    object->SetActive(false);
    object->SetActive(true);
    EXPECT_TRUE(window._finishedContainer->ActiveSelf())
        << "enabling with the finished toggle on changes nothing";

    // Setting the field sends no message, so the window is disabled and enabled again to make it
    // look at the sign-in anew.
    rig.manager.signedIn = true;
    object->SetActive(false);
    object->SetActive(true);
    rig.Advance(0.5f);
    EXPECT_TRUE(window._platformButton->Interactable());
    window.OnGooglePlayButton();
    EXPECT_EQ(rig.manager.platformOpened, 1);
}

// A level finished while the window is open is listed once its tab is picked, without reopening.
TEST(AchievementViewsTest, APickedTabListsItsLevelsAsTheyAreNow) {
    AchievementRig rig;
    auto a = Levels(
        A, json::array({Level(std::string(A) + "lvl_xp__1", 10), Level(std::string(A) + "lvl_xp__2", 10)}));
    ASSERT_EQ(a.size(), 2u);
    // a[1] is left out at first, so it can show up later only if the open tab reads the manager
    // again.
    rig.manager.open = {a[0]};
    platform::SceneObject* object = rig.graph.Instantiate("Prefabs/UI/Windows/AchievementWindow");
    ASSERT_NE(object, nullptr);
    auto& window = *object->GetComponent<AchievementWindow>();
    object->SetActive(true);
    rig.Advance(0.5f);
    // Collects ids in the order the items are found, inactive ones included, because the tab asked
    // about may be the hidden one.
    const auto listed = [](ui::ListConfig* list) {
        std::vector<std::string> ids;
        for (auto* item : list->Owner().GetComponentsInChildren<AchievementViewModel>(true)) {
            if (item->AchievementLevel()) {
                ids.push_back(item->AchievementLevel()->Id);
            }
        }
        return ids;
    };
    EXPECT_TRUE(listed(window._finishedList).empty());

    // Both lists are replaced while the window stays enabled and no time passes, so turning a
    // toggle on is the only thing that can refresh a list. The finished entry is a new object,
    // hence the comparison by id.
    rig.manager.finished = {a[0]->Copy(kernel::DateUtils::FromUnixTime(100))};
    rig.manager.open = {a[1]};
    window._finishedToggle->SetIsOn(true);
    EXPECT_EQ(listed(window._finishedList), std::vector<std::string>{a[0]->Id});
    window._openToggle->SetIsOn(true);
    EXPECT_EQ(listed(window._openList), std::vector<std::string>{a[1]->Id});
}

// The popup's cells come in sort order with the drop on; the flag is set only once the last cell
// has dropped and cleared by the close.
TEST(AchievementViewsTest, ThePopupDropsItsRewardCellsInOrder) {
    AchievementRig rig;
    // The rewards are written as XP, product, currency, whose sort values are 2, 0 and 1, so the
    // expected 0, 1, 2 cannot come from the order in the JSON.
    auto levels =
        Levels(A, json::array({Level(std::string(A) + "lvl_xp__2", 10,
                                     {{{"type", "GrantXpAction"}, {"amount", 5}},
                                      {{"type", "AddProductAction"}, {"product_id", "hay"}, {"amount", 2}},
                                      {{"type", "GrantBalanceAction"}, {"amount", 9}, {"currency", 0}}})}));
    ASSERT_EQ(levels.size(), 1u);
    auto data = std::make_shared<AchievementNotificationData>("title", levels[0]);
    platform::SceneObject* object = rig.graph.Instantiate("Prefabs/UI/Notifications/AchievementNotification");
    ASSERT_NE(object, nullptr);
    auto& popup = *object->GetComponent<AchievementNotification>();
    popup.SetData(data);
    object->SetActive(true);
    popup.Open();

    std::vector<std::int32_t> order;
    // The cells are read before time moves, while the drop is still ahead of them. An empty list
    // would skip this loop unnoticed, but then the order comparison fails.
    for (ui::ActionViewModel* cell : popup.RewardCells()) {
        EXPECT_TRUE(cell->DropEffect());
        order.push_back(cell->Action()->SortValue());
    }
    EXPECT_EQ(order, (std::vector<std::int32_t>{0, 1, 2}));
    EXPECT_FALSE(popup.ShowCollectEffectAfterwards());
    rig.Advance(0.2f);
    EXPECT_TRUE(popup.ShowCollectEffectAfterwards());
    EXPECT_TRUE(popup._stars->ActiveSelf());
    popup.Close();
    EXPECT_FALSE(popup.ShowCollectEffectAfterwards());
}

// An item with shown rewards carries the reward tip on its first child; the tip fills the
// achievement bubble with plain cells in sort order and hides it again. A level without a shown
// reward adds no tip.
TEST(AchievementViewsTest, TheRewardTipShowsTheLevelsRewardsInTheBubble) {
    AchievementRig rig;
    auto levels =
        Levels(A, json::array({Level(std::string(A) + "lvl_xp__1", 10,
                                     {{{"type", "GrantXpAction"}, {"amount", 5}},
                                      {{"type", "GrantBalanceAction"}, {"amount", 9}, {"currency", 0}}}),
                               Level(std::string(A) + "lvl_xp__2", 100)}));
    ASSERT_EQ(levels.size(), 2u);
    // The bubble borrows the popup's reward cell as its template.
    platform::SceneObject* popup = rig.graph.Instantiate("Prefabs/UI/Notifications/AchievementNotification");
    ASSERT_NE(popup, nullptr);
    // The bubble is put together by hand: a header label, and a list with a prefab and a layout
    // group for its cells.
    platform::SceneObject& bubbleObject = rig.graph.CreateObject("AchievementBubble");
    auto& bubble = bubbleObject.AddComponent<AchievementToolTipBubble>();
    bubble._toolTipHeader =
        &rig.graph.CreateObject("Header", &bubbleObject).AddComponent<platform::TextLabel>();
    platform::SceneObject& row = rig.graph.CreateObject("Rewards", &bubbleObject);
    auto& config = row.AddComponent<ui::ListConfig>();
    config.Prefab = popup->GetComponent<AchievementNotification>()->ActionConfig->Prefab;
    config.LayoutGroup = &row.AddComponent<platform::HorizontalLayoutGroup>();
    bubble.ActionConfig = &config;
    rig.Advance(0.05f);
    EXPECT_FALSE(bubbleObject.ActiveSelf()) << "the bubble starts hidden";

    platform::SceneObject* window = rig.graph.Instantiate("Prefabs/UI/Windows/AchievementWindow");
    ASSERT_NE(window, nullptr);
    AchievementViewModel& item = *window->GetComponentInChildren<AchievementViewModel>(true);
    // The level without rewards has to come first, while the item is fresh: the tip is a component
    // added to the child, and one added for an earlier level could still be there.
    item.AchievementLevel(levels[1]);
    EXPECT_EQ(item.Owner().Child(0)->GetComponent<AchievementToolTip>(), nullptr);

    item.AchievementLevel(levels[0]);
    auto* tip = item.Owner().Child(0)->GetComponent<AchievementToolTip>();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->Header(), AchievementToolTip::HeaderKey);
    ASSERT_EQ(tip->Rewards().size(), 2u);

    // The test never hands the bubble to the tip, so ShowTip has to reach it by itself.
    tip->ShowTip();
    EXPECT_TRUE(tip->Showing);
    EXPECT_TRUE(bubble.TooltipActive());
    EXPECT_EQ(bubble._toolTipHeader->Text(), AchievementToolTip::HeaderKey);
    std::vector<std::int32_t> order;
    for (ui::ActionViewModel* cell : bubble.Cells()) {
        EXPECT_FALSE(cell->DropEffect());
        EXPECT_TRUE(cell->ForceText);
        order.push_back(cell->Action()->SortValue());
    }
    EXPECT_EQ(order, (std::vector<std::int32_t>{1, 2})) << "the currency before the XP";

    tip->EndTip();
    EXPECT_FALSE(tip->Showing);
    EXPECT_FALSE(bubble.TooltipActive());
}

// Closing the popup after the achievements feature opened puts the tutorial pointer on the menu's
// achievements button once.
TEST(AchievementViewsTest, ThePopupLeadsToTheMenuButtonOnceAfterTheFeatureOpened) {
    AchievementRig rig;
    platform::SceneObject& bar = rig.graph.CreateObject("Bar");
    auto& menu = bar.AddComponent<ui::MenuWidget>();
    platform::SceneObject& buttonObject = rig.graph.CreateObject("Achievements", &bar);
    buttonObject.AddComponent<platform::Button>();
    auto& button = buttonObject.AddComponent<ui::MenuButtonViewModel>();
    button.UnlockFeature = server::UnlockFeature::achievements;
    menu._achievementsButton = &button;
    int pointers = 0;
    // The target is checked inside the handler, so a pointer at another object fails the test
    // instead of merely being counted.
    auto token = rig.bus.Subscribe<ui::StartHighlightMessage>([&](const ui::StartHighlightMessage& m) {
        EXPECT_EQ(m.Target(), &buttonObject);
        ++pointers;
    });

    auto levels = Levels(A, json::array({Level(std::string(A) + "lvl_xp__1", 10)}));
    ASSERT_EQ(levels.size(), 1u);
    platform::SceneObject* object = rig.graph.Instantiate("Prefabs/UI/Notifications/AchievementNotification");
    ASSERT_NE(object, nullptr);
    auto& popup = *object->GetComponent<AchievementNotification>();
    popup.SetData(std::make_shared<AchievementNotificationData>("title", levels[0]));
    object->SetActive(true);
    rig.Advance(0.1f);

    // First round, without the unlock. The second that passes after the close leaves room for a
    // delayed pointer, which gives the expected 0 its meaning.
    popup.Open();
    popup.Close();
    rig.Advance(1.0f);
    EXPECT_EQ(pointers, 0) << "the feature has not opened";

    // The note is set by hand here. This round uses it up: one pointer is sent and the field is
    // false again.
    menu.AchievementsUnlocked = true;
    popup.Open();
    popup.Close();
    rig.Advance(1.0f);
    EXPECT_EQ(pointers, 1);
    EXPECT_EQ(menu.PointerTarget(), &button);
    EXPECT_FALSE(menu.AchievementsUnlocked);

    // A third round without setting the note again must leave the count at 1.
    popup.Open();
    popup.Close();
    rig.Advance(1.0f);
    EXPECT_EQ(pointers, 1) << "the note was cleared";
}

} // namespace
} // namespace mirelon::guidance
