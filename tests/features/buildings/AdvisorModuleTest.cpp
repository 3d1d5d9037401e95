/*
 * Checks which context menu buttons the advisor building offers and what a click on them puts on
 * the message bus. The module reads its state from two small fakes, one for unlocked features and
 * one for the player's calendar and tutorial, which the tests change between queries.
 * Subscriptions made in the fixture turn published messages into short strings, so a row of clicks
 * can be compared as one ordered list. No frame is run, so the messages have to arrive during the
 * click itself.
 */
#include "features/buildings/advisor/AdvisorModule.h"

#include "kernel/messages/Navigate.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/services/MessageBus.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/SceneGraph.h"
#include "presentation/photo/PhotoModeMessages.h"
#include "server/account/AccountFakes.h"
#include "server/account/IUser.h"
#include "server/account/RewardCalenderNotificationData.h"
#include "server/account/RewardTemplates.h"
#include "server/seams/IUnlockManager.h"
#include "ui/menus/ContextMenuViews.h"

#include <gtest/gtest.h>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace mirelon::features {
namespace {

using server::UnlockFeature;

// Keeps the unlocked features in a plain set that a test can replace whole, without going through
// UnlockFeature.
struct Unlocks : server::IUnlockManager {
    bool IsFeatureUnlocked(server::UnlockFeature feature) const override {
        return unlocked.contains(feature);
    }
    // True is returned just for a feature that was not in the set yet; a second unlock changes
    // nothing and gives false.
    bool UnlockFeature(server::UnlockFeature feature) override { return unlocked.insert(feature).second; }
    void LockFeature(server::UnlockFeature feature) override { unlocked.erase(feature); }
    std::set<server::UnlockFeature> unlocked;
};

// A player whose calendar can be there or not.
struct Users : mirelon::testing::FakeUserManager {
    const std::optional<server::VOCalendarMonth>& CurrentCalendar() const override { return month; }
    std::optional<server::VOCalendarMonth> month;
};

struct AdvisorModuleTest : ::testing::Test {
    AdvisorModuleTest() {
        tokens.push_back(bus.Subscribe<kernel::Navigate>([this](const kernel::Navigate& m) {
            // The window name comes first, and suffixes mark what differs from a plain, fully
            // modal window. A NewsWindow with fade-in and advisor becomes "NewsWindow fade
            // advisor"; one in another mode would end in " not modal" and fail the comparison.
            events.push_back(m.WindowType + (m.ShowFadeIn ? " fade" : "") +
                             (m.ShowAdvisor ? " advisor" : "") +
                             (m.Mode == kernel::WindowMode::FullyModal ? "" : " not modal"));
        }));
        tokens.push_back(bus.Subscribe<kernel::ShowPopupMessage>([this](const kernel::ShowPopupMessage& m) {
            // The cast gives null for a popup without data as well as for data of another type, so
            // the suffix proves that the calendar's own data travels with the message.
            const bool calendar =
                dynamic_cast<const server::RewardCalenderNotificationData*>(m.Data().get()) != nullptr;
            events.push_back("popup " + m.Type() + (calendar ? " with the calendar's data" : ""));
        }));
        tokens.push_back(bus.Subscribe<presentation::StartPhotoModeMessage>(
            [this](const presentation::StartPhotoModeMessage& m) {
                events.push_back(std::string("photo mode") + (m.TakeImmediatePic ? " now" : ""));
            }));
    }
    std::vector<std::string> Icons() {
        std::vector<std::string> icons;
        for (const auto& button : advisor.GetContextMenuButtonConfigs()) {
            icons.push_back(button.Icon);
        }
        return icons;
    }

    // The bus and the two fakes stand before the advisor because members are built in the order of
    // declaration and the advisor's services refer to them. The tokens come after the bus and the
    // events, so they are destroyed while both still exist.
    kernel::MessageBus bus;
    Unlocks unlocks;
    Users users;
    AdvisorModule advisor{AdvisorServices{kernel::Later<kernel::IMessageBus>(bus),
                                          kernel::Later<server::IUnlockManager>(unlocks),
                                          kernel::Later<server::IUserManager>(users),
                                          {}}};
    std::vector<std::string> events;
    std::vector<kernel::MessageSubscriptionToken> tokens;
    platform::FrameLoop loop;
    platform::SceneGraph graph{loop};
    ui::ContextMenuButton& button = graph.CreateObject("Button").AddComponent<ui::ContextMenuButton>();
};

TEST_F(AdvisorModuleTest, TheButtonsFollowTheUnlockedFeaturesTheCalendarAndTheTutorial) {
    struct Case {
        const char* name;
        std::set<UnlockFeature> unlocked;
        bool calendar;
        bool tutorialDone;
        std::vector<std::string> icons;
    };
    // The calendar button needs three things at once: the first row lacks the advisorui feature,
    // the third the calendar and the fourth the finished tutorial, and none of them shows
    // icon_calendar. The photo mode button needs its feature alone, as the second row shows with
    // neither calendar nor tutorial.
    const std::vector<Case> cases = {
        {"nothing unlocked", {}, true, true, {"icon_zoo_history", "icon_questionmark", "icon_news"}},
        {"photo mode only",
         {UnlockFeature::photomode},
         false,
         false,
         {"icon_zoo_history", "icon_questionmark", "icon_photo_mode", "icon_news"}},
        {"advisor ui, no calendar",
         {UnlockFeature::advisorui},
         false,
         true,
         {"icon_zoo_history", "icon_questionmark", "icon_questlog", "icon_news", "icon_bonus_codes"}},
        {"advisor ui, tutorial running",
         {UnlockFeature::advisorui},
         true,
         false,
         {"icon_zoo_history", "icon_questionmark", "icon_questlog", "icon_news", "icon_bonus_codes"}},
        {"everything",
         {UnlockFeature::advisorui, UnlockFeature::photomode},
         true,
         true,
         {"icon_zoo_history", "icon_questionmark", "icon_questlog", "icon_calendar", "icon_photo_mode",
          "icon_news", "icon_bonus_codes"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        unlocks.unlocked = c.unlocked;
        users.month = c.calendar ? std::optional(server::VOCalendarMonth()) : std::nullopt;
        users.User()->TutorialFinished(c.tutorialDone);
        // Asked afresh every time: a feature unlocked meanwhile shows at the next opening.
        EXPECT_EQ(Icons(), c.icons);
    }
    EXPECT_TRUE(advisor.GetContextMenuBaseButtonConfigs().empty());
    EXPECT_TRUE(advisor.GetContextMenuInfoElementConfigs().empty());
    EXPECT_EQ(advisor.ContextMenu(), "AdvisorContextMenu");
    EXPECT_TRUE(advisor.EntityClicked(true));
    EXPECT_FALSE(advisor.EntityClicked(false));
    EXPECT_FALSE(advisor.AvoidContextMenuWhenHandled());
}

TEST_F(AdvisorModuleTest, EachButtonLeadsToItsWindowPopupOrPhotoMode) {
    unlocks.unlocked = {UnlockFeature::advisorui, UnlockFeature::photomode};
    users.month = server::VOCalendarMonth();
    users.User()->TutorialFinished(true);
    for (auto& config : advisor.GetContextMenuButtonConfigs()) {
        EXPECT_TRUE(config.Enabled);
        EXPECT_TRUE(config.CloseOnClick);
        config.ClickDelegate(button);
    }
    // Seven buttons give seven entries in menu order, so a button that published nothing, or
    // published twice, would break the list. The missing " now" after "photo mode" means that no
    // picture is requested at once.
    EXPECT_EQ(events, (std::vector<std::string>{"SystemLogWindow", "HelpWindow", "TaskWindow advisor",
                                                "popup RewardCalenderNotification with the calendar's data",
                                                "photo mode", "NewsWindow fade advisor",
                                                "BonusCodeWindow fade advisor"}));
}

} // namespace
} // namespace mirelon::features
