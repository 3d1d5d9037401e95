/*
 * Exercises the premium account's HUD button, its main window and the choice of a bonus's small
 * icon. The screen tests start the manager from an account record, build or open the screen, let
 * time pass and then read labels, bar, sprites and active states. The simulation tick follows the
 * fixture's nowMs, and the countdown tests set that value back to 0 for each case so that all
 * cases count from the same moment. Where a test changes a task or the account behind an open
 * screen, it publishes a message afterwards, and the screen is checked after that message.
 */
#include "kernel/debug/CheatSwitches.h"
#include "kernel/messages/InitializationMessages.h"
#include "platform/scene/RectTransform.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Layout.h"
#include "platform/ui/LegacyAnimation.h"
#include "platform/ui/Selectables.h"
#include "store/premium/PremiumAccountBonusManager.h"
#include "store/premium/PremiumAccountMessages.h"
#include "store/premium/PremiumAccountScreenFixture.h"
#include "store/premium/ui/PremiumAccountHudButton.h"
#include "store/premium/ui/PremiumAccountWindow.h"
#include "tasks/engine/TaskMessages.h"
#include "tasks/engine/ui/ConditionViewModel.h"
#include "ui/hud/UnlockMessages.h"
#include "ui/lists/ListConfig.h"

namespace mirelon::store {
namespace {

using testing::json;
using testing::ScreenAccount;
using testing::T0;

// The last simulation tick was 15 s before the test's start.
class TickClock : public kernel::ISimulationTickClock {
public:
    explicit TickClock(const std::int64_t& nowMs) : _nowMs(nowMs) {}
    float TimeSinceLastTick() const override { return 15.0f + static_cast<float>(_nowMs) / 1000.0f; }

private:
    // A reference, so the tick clock follows each change of nowMs, also a reset to 0. The fixture
    // base holds the value and outlives this clock.
    const std::int64_t& _nowMs;
};

// The expected text comes from the same DateUtils formatting, so the tests pin the number of
// seconds and leave the look of a time span open.
std::string Countdown(double seconds) {
    using V = kernel::DateUtils::TimeUnitVisibility;
    return kernel::DateUtils::TimeSpanString(seconds, V::Auto, V::Auto, V::Auto, V::Auto, -10);
}

// The HUD button built the way the HUD's template builds it: count text, connection mark and a
// list of condition rows, each row with its own connection line.
class PremiumAccountHudButtonTest : public testing::PremiumAccountScreenFixture {
protected:
    PremiumAccountHudButtonTest() { locator.Provide<kernel::ISimulationTickClock>(&tick); }

    // Tests add their task before this call: the button takes up the tasks during these steps, and
    // AddTask sends no message that would make it look again.
    PremiumAccountButton& Build() {
        platform::SceneObject& root = graph.CreateObject("PremiumAccount");
        // Inactive until all fields are set, so that activation meets a fully wired button.
        root.SetActive(false);
        auto& button = root.AddComponent<PremiumAccountButton>();
        button._fullfilledConditions =
            &graph.CreateObject("Count", &root).AddComponent<platform::TextLabel>();
        button._connection = &graph.CreateObject("Connection", &root);
        platform::SceneObject& rows = graph.CreateObject("Rows", &root);
        auto& config = rows.AddComponent<ui::ListConfig>();
        config.LayoutGroup = &rows.AddComponent<platform::VerticalLayoutGroup>();
        platform::SceneObject& row = graph.CreateObject("Row", &root);
        // This row is only the list's pattern and stays inactive, so it does not show up as a row
        // of its own.
        row.SetActive(false);
        auto& view = row.AddComponent<tasks::ConditionViewModel>();
        view._connection = &graph.CreateObject("Line", &row).AddComponent<platform::Image>();
        config.Prefab = &row;
        button._taskList = &config;
        root.SetActive(true);
        Wait(0.04f);
        bus.Publish(kernel::AllCoresInitializedMessage(sender));
        return button;
    }
    // The first conditions are fulfilled, each by a single Progress(1) against its target of 1, so
    // fulfilled has to lie between 0 and 3. With 1 the button shows 1/3 and two conditions stay
    // open.
    std::shared_ptr<tasks::Task> AddTask(const char* state, int fulfilled) {
        json conditions = json::array();
        for (int i = 0; i < 3; ++i) {
            conditions.push_back({{"type", "WasteCollectedCondition"}, {"target", 1}});
        }
        auto task = tasks::Task::FromRecord({{"_id", "5f1a2b3c4d5e6f7a8b9c0e01"},
                                             {"task_template_id", "pma_task"},
                                             {"task_type", "PremiumAccount"},
                                             {"State", state},
                                             {"Flags", json::array()},
                                             {"Conditions", conditions}});
        for (int i = 0; i < fulfilled; ++i) {
            task->Conditions()[static_cast<std::size_t>(i)]->Progress(1);
        }
        taskManager.tasks.push_back(task);
        return task;
    }
    static std::string Text(const PremiumAccountButton& b) { return b._fullfilledConditions->Text(); }

    TickClock tick{nowMs};
};

TEST_F(PremiumAccountHudButtonTest, ALockedFeatureHidesTheButtonUntilItsUnlock) {
    unlocks.unlocked = false;
    Start(ScreenAccount());
    AddTask("started", 1);
    PremiumAccountButton& button = Build();
    EXPECT_FALSE(button.Owner().ActiveSelf());
    button.RefreshList();
    EXPECT_TRUE(button.Rows().empty()) << "deaf while locked";

    // Setting the flag is not enough: the button appears on the unlock message, and only on the
    // one for its own feature. The count is then filled in without a task message.
    unlocks.unlocked = true;
    bus.Publish(ui::UnlockedNewFeatureMessage(sender, server::UnlockFeature::friends));
    EXPECT_FALSE(button.Owner().ActiveSelf()) << "another feature's unlock";
    bus.Publish(ui::UnlockedNewFeatureMessage(sender, server::UnlockFeature::premiumaccount));
    EXPECT_TRUE(button.Owner().ActiveSelf());
    EXPECT_EQ(Text(button), "1/3");
}

TEST_F(PremiumAccountHudButtonTest, AStartedTaskListsItsOpenConditionsJoinedByLines) {
    // A quest time ahead is set as well, to show that a started task wins over it: the count stays
    // in place and no timer runs.
    Start(ScreenAccount({{"next_quest_time", T0 + 300}}));
    AddTask("started", 1);
    PremiumAccountButton& button = Build();
    ASSERT_TRUE(button.Owner().ActiveSelf());
    EXPECT_EQ(Text(button), "1/3");
    EXPECT_TRUE(button._connection->ActiveSelf());
    // Only open conditions get a row: three less the fulfilled one leaves two, joined by the line
    // of the first.
    ASSERT_EQ(button.Rows().size(), 2u);
    EXPECT_TRUE(button.Rows()[0]->_connection->Owner().ActiveSelf());
    EXPECT_FALSE(button.Rows()[1]->_connection->Owner().ActiveSelf()) << "the last row has no line";
    EXPECT_FALSE(button.TimerRunning());
    Pass(2.0f);
    EXPECT_EQ(Text(button), "1/3") << "no countdown while conditions are open";

    // Fulfilling one more refreshes the rows on the task's message.
    taskManager.tasks[0]->Conditions()[1]->Progress(1);
    // Sent after the progress, so the refresh finds two conditions fulfilled and one left for a
    // row.
    bus.Publish(tasks::TasksReceivedMessage(sender));
    EXPECT_EQ(Text(button), "2/3");
    EXPECT_EQ(button.Rows().size(), 1u);
}

// Seen from the last tick, the quest time lies 300 + 15 = 315 s ahead, and the tick that follows
// it falls at 360 s, which is 345 s from the start. The target stays fixed, so each second takes
// one off the text. A quest time in the past, or none, leaves the text empty.
TEST_F(PremiumAccountHudButtonTest, WithoutATaskItCountsDownToTheTickAfterTheNextQuestTime) {
    struct Case {
        const char* what;
        json nextQuest;
        const char* taskState;
        std::string first;
        std::string secondLater;
    };
    const Case cases[] = {
        // 300 s ahead, 15 s since the last tick: the tick after that time is 345 s away at the
        // start, 344 s at the first tick a second later.
        {"five minutes ahead", T0 + 300, nullptr, Countdown(344), Countdown(343)},
        {"a task not started yet", T0 + 300, "active", Countdown(344), Countdown(343)},
        {"a minute past", T0 - 60, nullptr, "", ""},
        {"no quest time", nullptr, nullptr, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        nowMs = 0;
        taskManager.tasks.clear();
        Start(ScreenAccount({{"next_quest_time", c.nextQuest}}));
        // A null state means no task at all. With "active" a task exists but has not started, and
        // the button treats both alike: no rows, no connection mark and a running countdown.
        if (c.taskState != nullptr) {
            AddTask(c.taskState, 0);
        }
        PremiumAccountButton& button = Build();
        EXPECT_TRUE(button.Rows().empty());
        EXPECT_FALSE(button._connection->ActiveSelf());
        Pass(1.0f);
        EXPECT_EQ(Text(button), c.first);
        Pass(1.0f);
        EXPECT_EQ(Text(button), c.secondLater);
        manager.DeInitialize();
    }
}

TEST_F(PremiumAccountHudButtonTest, ATapOpensTheMainWindow) {
    Start(ScreenAccount());
    Build().OnButtonClicked();
    EXPECT_EQ(windows, std::vector<std::string>{"PremiumAccountWindow"});
}

// --- the main window ----------------------------------------------------------------------------------

class PremiumAccountWindowTest : public testing::PremiumAccountScreenFixture {
protected:
    // Sets root, which Cells searches and the tests destroy, so Cells is valid only after an Open
    // and before that window's Destroy.
    PremiumAccountWindow& Open() {
        root = &Show("Prefabs/UI/Windows/PremiumAccountWindow");
        return *root->GetComponent<PremiumAccountWindow>();
    }
    // The bar grows along y, with its upper anchor going from 0 to 1; x has to stay at 1
    // meanwhile.
    static float Fill(const PremiumAccountWindow& w) { return w._filling->AnchorMax().y; }
    std::vector<PremiumAccountBonusViewModel*> Cells() const {
        std::vector<PremiumAccountBonusViewModel*> cells;
        for (auto* cell : root->GetComponentsInChildren<PremiumAccountBonusViewModel>()) {
            // Cells that are inactive, themselves or through a parent, are left out, so the count
            // is what the window shows.
            if (cell->Owner().ActiveInHierarchy()) {
                cells.push_back(cell);
            }
        }
        return cells;
    }

    platform::SceneObject* root = nullptr;
};

// The fill is the share of the way from the current level's XP to the next level's. Level 0 starts
// from 0, so 20 of 100 XP give 0.2, and 350 XP at level 3 is halfway to level 4. At the top level
// there is nothing left to reach and the bar is full.
TEST_F(PremiumAccountWindowTest, TheWindowFollowsTheAccountsState) {
    struct Case {
        const char* what;
        json account;
        bool enabled;
        float fill;   // after the tween
        bool tweened; // the bar starts empty and fills in 0.5 s
        std::size_t cells;
        // True at level 0, where no bonus is there to show: the list still has one cell, faded to
        // 0.4 and without its icon.
        bool placeholder;
        // An account without a tier still gets a sprite, the bronze one.
        const char* membershipSprite;
    };
    const Case cases[] = {
        // 150 XP between 100 (level 1) and 200 (level 2).
        {"running bronze at level 1", ScreenAccount(), true, 0.5f, true, 1, false, "pma_membership_bronze"},
        {"level 0", ScreenAccount({{"current_level", 0}, {"current_xp", 20}}), true, 0.2f, true, 1, true,
         "pma_membership_bronze"},
        {"the top level",
         ScreenAccount({{"current_level", 6}, {"current_xp", 600}, {"current_tier", "pma_tier_gold"}}), true,
         1.0f, false, 1, false, "pma_membership_gold"},
        {"never bought",
         ScreenAccount({{"current_tier", nullptr},
                        {"expire_time", nullptr},
                        {"current_level", 3},
                        {"current_xp", 350}}),
         false, 0.5f, true, 1, false, "pma_membership_bronze"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start(c.account);
        PremiumAccountWindow& window = Open();
        EXPECT_EQ(window._enabledObjects[0]->ActiveSelf(), c.enabled);
        EXPECT_EQ(window._notEnabledObjects[0]->ActiveSelf(), !c.enabled);
        // False only skips this check; the case then tests the end value and says nothing about
        // the way there.
        if (c.tweened) {
            EXPECT_LT(Fill(window), c.fill) << "the bar fills over time";
        }
        // Longer than the 0.5 s of the tween, so the bar has settled before it is compared.
        Wait(0.6f);
        EXPECT_NEAR(Fill(window), c.fill, 1e-4);
        EXPECT_EQ(window._filling->AnchorMax().x, 1.0f);
        EXPECT_EQ(window._membershipContainer->Sprite(), c.membershipSprite);
        const auto cells = Cells();
        ASSERT_EQ(cells.size(), c.cells);
        EXPECT_EQ(cells[0]->Bonus() == nullptr, c.placeholder);
        EXPECT_EQ(cells[0]->_background->GetColor().a, c.placeholder ? 0.4f : 1.0f);
        EXPECT_EQ(cells[0]->_icon->Enabled(), !c.placeholder);
        // The window goes first, while the manager it shows is still running; the next case opens
        // a new one.
        graph.Destroy(*root);
        manager.DeInitialize();
    }
}

// While there is an expiry, the timer counts to it. With no expiry but an extension limit ahead,
// it counts to that limit: 600 s less the one that passed is 599. An account with neither tier nor
// expiry shows no time.
TEST_F(PremiumAccountWindowTest, TheTimerCountsToTheExpiryOrInTheGracePeriodToTheExtensionLimit) {
    struct Case {
        const char* what;
        json account;
        std::string time;
        bool ticking;
    };
    const Case cases[] = {
        {"running", ScreenAccount({{"expire_time", T0 + 7200}}), Countdown(7199), true},
        {"grace period", ScreenAccount({{"expire_time", nullptr}, {"extend_time_limit", T0 + 600}}),
         Countdown(599), true},
        {"never bought", ScreenAccount({{"current_tier", nullptr}, {"expire_time", nullptr}}), "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        nowMs = 0;
        Start(c.account);
        PremiumAccountWindow& window = Open();
        Pass(1.0f);
        const std::string text = window._membershipTimerText->Text();
        if (c.ticking) {
            // The time is one part of a longer label, so the test searches for it; only the case
            // without a time compares the whole text.
            EXPECT_NE(text.find(c.time), std::string::npos) << text;
        } else {
            EXPECT_EQ(text, "T(window_premium_account_main_membership_timer_text|tier=|time=)")
                << "no tier and an empty time";
        }
        graph.Destroy(*root);
        manager.DeInitialize();
    }
}

TEST_F(PremiumAccountWindowTest, TheDailyBonusButtonWobblesWhileCollectableAndStopsWhenCollectedElsewhere) {
    Start(ScreenAccount({{"daily_bonus_collectable", true}}));
    PremiumAccountWindow& window = Open();
    EXPECT_TRUE(window._dailyBonusButton->Interactable());
    EXPECT_TRUE(window._dailyBonusWobble->IsPlaying("button_wobble"));
    // Stands for a wobble caught halfway. Stopping has to put the scale back to 1, or the button
    // would stay enlarged.
    window._dailyBonusButton->Owner().SetLocalScale({1.2f, 1.2f, 1});
    // The test publishes just the message and leaves the record alone, as if another screen had
    // done the collecting.
    bus.Publish(PremiumDailyBonusCollectedMessage(sender));
    EXPECT_FALSE(window._dailyBonusButton->Interactable());
    EXPECT_FALSE(window._dailyBonusWobble->IsPlaying());
    EXPECT_EQ(window._dailyBonusButton->Owner().LocalScale().x, 1.0f);
    graph.Destroy(*root);
    manager.DeInitialize();

    // Level 0 keeps the button off even with a collectable bonus.
    Start(ScreenAccount({{"daily_bonus_collectable", true}, {"current_level", 0}, {"current_xp", 0}}));
    PremiumAccountWindow& atZero = Open();
    EXPECT_FALSE(atZero._dailyBonusButton->Interactable());
    EXPECT_FALSE(atZero._dailyBonusWobble->IsPlaying());
}

TEST_F(PremiumAccountWindowTest, ADisabledAccountSwitchesAnOpenWindowToTheInactiveLayout) {
    Start(ScreenAccount({{"current_level", 3}, {"current_xp", 350}, {"current_tier", "pma_tier_silver"}}));
    PremiumAccountWindow& window = Open();
    EXPECT_TRUE(window._enabledObjects[0]->ActiveSelf());
    EXPECT_EQ(window._bonusLabel->Text(), "T(window_premium_account_main_bonus_text|active=)");
    // The tier is cleared before the message goes out, so the account is already disabled when the
    // window reacts to it.
    manager.Account()->CurrentTier(std::nullopt);
    bus.Publish(PremiumAccountDisabledMessage(sender));
    EXPECT_FALSE(window._enabledObjects[0]->ActiveSelf());
    EXPECT_TRUE(window._notEnabledObjects[0]->ActiveSelf());
    EXPECT_EQ(
        window._bonusLabel->Text(),
        "T(window_premium_account_main_bonus_text|active=T(window_premium_account_main_bonus_inactive))");
    // Not enabled: every bonus up to the level; the strongest XP step of level 3 is 10 %.
    ASSERT_EQ(window.ShownBonuses().size(), 1u);
    EXPECT_EQ(window.ShownBonuses()[0]->DisplayAmount(), "+10%");
}

TEST_F(PremiumAccountWindowTest, TheButtonsGoThroughTheManagers) {
    Start(ScreenAccount());
    PremiumAccountWindow& window = Open();
    // Two of the four calls end in popups and two in windows. These are recorded in separate
    // lists, so the order is checked within each list but not between them.
    window.ShowLevelOverview();
    window.ShowStamps();
    window.ShowDailyBonus();
    window.ExtendAccountTime();
    EXPECT_EQ(windows, (std::vector<std::string>{"PremiumAccountLevelWindow", "PremiumAccountWindow",
                                                 "ExtendPremiumAccountWindow"}))
        << "the close request, then the extension window";
    EXPECT_EQ(popups,
              (std::vector<std::string>{"StampNotification", "CollectPremiumAccountDailyBonusNotification"}));
}

// In these cases XP and duration bonuses take the icon of their type, while balance and breeding
// bonuses take one by source. One icon can serve two sources, as the name for Store shows, and the
// enclosure type does not enter the name. Park has no row of its own and breeding has no general
// icon to fall back on, so the result is an empty string.
TEST(PremiumAccountBonusCellTest, TheSubIconFollowsTheMostSpecificIconRow) {
    struct Case {
        json bonus;
        const char* subIcon;
    };
    const Case cases[] = {
        {{{"type", "PremiumAccountXpBonus"}, {"source", "WaterPlant"}, {"xp_percent", 5}}, "bonus_xp"},
        {{{"type", "PremiumAccountDurationBonus"}, {"source", "Breeding"}, {"duration_percent", 5}},
         "bonus_duration"},
        {{{"type", "PremiumAccountBalanceBonus"}, {"source", "HelpAllFriends"}, {"balance_percent", 5}},
         "bonus_balance_helpallfriends"},
        {{{"type", "PremiumAccountBalanceBonus"}, {"source", "Store"}, {"balance_percent", 5}},
         "bonus_balance_ticketoffice_store"},
        {{{"type", "PremiumAccountBreedingBonus"},
          {"source", "Enclosure"},
          {"enclosure_type", "Sand"},
          {"chance_percent", 5}},
         "bonus_breeding_enclosure"},
        {{{"type", "PremiumAccountBreedingBonus"}, {"source", "Twins"}, {"chance_percent", 5}},
         "bonus_breeding_twins_triplets"},
        {{{"type", "PremiumAccountBreedingBonus"}, {"source", "Park"}, {"chance_percent", 5}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bonus.dump());
        const BonusPtr bonus = ReadPremiumAccountBonus(c.bonus, "bonus");
        ASSERT_NE(bonus, nullptr);
        EXPECT_EQ(PremiumAccountBonusSubIcon(*bonus), c.subIcon);
    }
}

} // namespace
} // namespace mirelon::store
