/*
 * Three park-level views are checked on a scene graph built in the test: the overview popup, the
 * HUD button that opens it and the popup for a level reached. The fixture wires the overview's
 * fields by hand, a task goes in through SetData or a bus message, and the tests read sprites,
 * labels and active flags back. Passing time is simulated by stepping the frame loop, 0.02 seconds
 * a step. Fields must be wired before SetData, which fills the view.
 */
#include "tasks/engine/ui/ParkLevelOverview.h"

#include "kernel/messages/PopupMessages.h"
#include "kernel/services/MessageBus.h"
#include "platform/scene/ParticleSystem.h"
#include "platform/scene/RectTransform.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "platform/ui/UiRegistry.h"
#include "server/account/AccountFakes.h"
#include "server/account/IUser.h"
#include "support/FakeGameConstants.h"
#include "support/FakeServiceLocator.h"
#include "support/UiFixture.h"
#include "tasks/engine/Task.h"
#include "tasks/engine/TaskMessages.h"
#include "tasks/engine/ui/ParkLevelViews.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::tasks {
namespace {

using json = nlohmann::json;

// The overview over a row 1000 wide, with the player at park level 3 and ten levels in the game.
class ParkLevelOverviewTest : public ::testing::Test, public testing::UiFixture {
protected:
    ParkLevelOverviewTest() : users(json{{"_id", "5f1a2b3c4d5e6f7a8b9c0d1e"}, {"zoo_level", 3}}) {
        locator.Provide<kernel::IMessageBus>(&bus);
        locator.Provide<server::IUserManager>(&users);
        locator.Provide<kernel::IGameConstants>(&constants);
        // The fake answers with this number for the highest level, which gives the row its ten
        // buttons.
        constants.factor = 10;
        // The template names its components by class, so the classes have to be registered before
        // it is used.
        platform::RegisterUiComponents(graph.Components());
        graph.AddTemplate("LevelButton", R"({"components": [{"class": "Image"}, {"class": "Button"}],
            "children": [{"name": "Text", "components": [{"class": "TextLabel"}]}]})");
        auto& object = graph.CreateObject("Overview");
        object.AddComponent<platform::RectTransform>();
        popup = &object.AddComponent<ParkLevelOverviewNotification>();
        auto& row = graph.CreateObject("Row", &object);
        row.AddComponent<platform::RectTransform>().SetSizeDelta({1000, 80});
        popup->_levelContainer = &row;
        popup->_levelButtonTemplate = "LevelButton";
        popup->_levelCarrier = &graph.CreateObject("Carrier", &row);
        popup->_unavailableContainer = &graph.CreateObject("Unavailable", &object);
        popup->_unavailableText =
            &graph.CreateObject("UnavailableText", &object).AddComponent<platform::TextLabel>();
        popup->_conditionsContainer = &graph.CreateObject("Conditions", &object);
    }
    // Builds a link whose redeem action raises the park level to newZooLevel and gives it to the
    // popup. The task goes into the data before SetData, because the popup fills its row from it
    // there. One popup can be shown several times with different links.
    void Show(std::int32_t newZooLevel, const char* state = "started") {
        auto task = Task::FromRecord(
            {{"_id", "5f1a2b3c4d5e6f7a8b9c0d99"},
             {"task_template_id", "park_level_link"},
             {"State", state},
             {"redeem_info",
              {{"actions", {{{"type", "IncreaseZooLevelAction"}, {"new_zoo_level", newZooLevel}}}}}}});
        auto data = std::make_shared<TaskNotificationData>(
            kernel::NotificationConfig(ParkLevelOverviewNotificationType, {}), "Park level", "");
        data->Task = task;
        popup->SetData(data);
    }
    // Per button: "s" small, "C" current, "-" disabled.
    std::string Buttons() const {
        // A question mark stands for a sprite that does not fit the button's clickable state, so
        // one comparison of strings checks look and behaviour together. Any sprite other than the
        // two named ones counts as the disabled look.
        std::string marks;
        for (platform::Button* button : popup->LevelButtons()) {
            const std::string& sprite = button->Owner().GetComponent<platform::Image>()->Sprite();
            marks += sprite == "park_level_small" ? (button->Interactable() ? "s" : "?")
                     : sprite == "park_level"     ? (button->Interactable() ? "C" : "?")
                                                  : (button->Interactable() ? "?" : "-");
        }
        return marks;
    }

    testing::FakeServiceLocator locator;
    kernel::MessageBus bus;
    testing::FakeUserManager users;
    testing::FakeGameConstants constants;
    ParkLevelOverviewNotification* popup = nullptr;
};

// Levels 1 to 3 lie below the link's level 4 and are small, 4 is current, 5 to 10 are disabled.
// The highlighted button is thus the link's target, not the player's present level 3.
TEST_F(ParkLevelOverviewTest, TheRowShowsPassedCurrentAndLaterLevelsWithTheCarrierUnderTheLink) {
    Show(4);
    EXPECT_EQ(Buttons(), "sssC------");
    const auto* label =
        popup->LevelButtons().front()->Owner().GetComponentInChildren<platform::TextLabel>(true);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->Text(), "1");
    // With the row 1000 wide the carrier stands at x 607.
    EXPECT_FLOAT_EQ(popup->_levelCarrier->LocalPosition().x, 1000.0f - 393.0f);
    EXPECT_TRUE(popup->_conditionsContainer->ActiveSelf());
    EXPECT_FALSE(popup->_unavailableContainer->ActiveSelf());
}

// The row grows from ten to twelve buttons. Levels 4 to 11 are small although the player is at 3:
// the link's level decides, not the player's.
TEST_F(ParkLevelOverviewTest, ALinkBeyondTheMaximumAddsButtons) {
    Show(12);
    EXPECT_EQ(popup->LevelButtons().size(), 12u);
    EXPECT_EQ(Buttons(), "sssssssssssC");
}

// The two containers exclude each other. The second case has a started link and still gets the
// text for the last level, so the check of the maximum, 10, overrides the link's state.
TEST_F(ParkLevelOverviewTest, NoRunningLinkOrTheTopLevelShowTheUnavailableText) {
    struct Case {
        const char* name;
        std::int32_t parkLevel;
        const char* state;
        std::string text;
    };
    const std::vector<Case> cases{
        {"a redeemed link", 3, "redeemed", "no_park_level_task_text"},
        {"at the top, even for a running link", 10, "started", "last_park_level_task_text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        users.User()->ParkLevel(c.parkLevel);
        Show(4, c.state);
        EXPECT_TRUE(popup->_unavailableContainer->ActiveSelf());
        EXPECT_FALSE(popup->_conditionsContainer->ActiveSelf());
        EXPECT_EQ(popup->_unavailableText->Text(), c.text);
    }
}

// A started link as Show makes it, but returned, so a test can compare the very same task object
// later.
std::shared_ptr<Task> Link(std::int32_t newZooLevel) {
    return Task::FromRecord(
        {{"_id", "5f1a2b3c4d5e6f7a8b9c0d98"},
         {"task_template_id", "park_level_link"},
         {"State", "started"},
         {"redeem_info",
          {{"actions", {{{"type", "IncreaseZooLevelAction"}, {"new_zoo_level", newZooLevel}}}}}}});
}

// The HUD button waits hidden for the chain's current link, shows the park level, opens the
// overview of its link and hides again when the chain names none.
TEST_F(ParkLevelOverviewTest, TheHudButtonFollowsTheChainAndOpensTheOverviewOfItsLink) {
    auto& object = graph.CreateObject("ParkLevels");
    object.AddComponent<platform::RectTransform>();
    auto& button = object.AddComponent<ParkLevelsButton>();
    button._levelText = &graph.CreateObject("Text", &object).AddComponent<platform::TextLabel>();
    std::vector<kernel::ShowPopupMessage> popups;
    auto token = bus.Subscribe<kernel::ShowPopupMessage>(
        [&](const kernel::ShowPopupMessage& m) { popups.push_back(m); });
    // 0.6 seconds of frames give the button time to start and hide itself.
    for (int i = 0; i < 30; ++i) {
        loop.Step(0.02f);
    }
    EXPECT_FALSE(object.ActiveSelf()) << "no link known yet";

    kernel::MessageSender sender(this);
    const auto link = Link(4);
    bus.Publish(ParkLevelTaskChangedMessage(sender, link));
    EXPECT_TRUE(object.ActiveSelf()) << "a hidden button still follows the chain";
    EXPECT_EQ(button._levelText->Text(), "3") << "the player's park level";

    button.OnClick();
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].Type(), ParkLevelOverviewNotificationType);
    auto data = std::dynamic_pointer_cast<TaskNotificationData>(popups[0].Data());
    ASSERT_NE(data, nullptr);
    // The popup must carry the same task object, and Redeem stays false because looking at the
    // overview redeems nothing.
    EXPECT_EQ(data->Task, link);
    EXPECT_FALSE(data->Redeem);

    bus.Publish(ParkLevelTaskChangedMessage(sender, nullptr));
    EXPECT_FALSE(object.ActiveSelf());

    // With no user manager the button has just the link to count from: 7 minus 1 is 6.
    locator.Provide<server::IUserManager>(nullptr);
    bus.Publish(ParkLevelTaskChangedMessage(sender, Link(7)));
    EXPECT_EQ(button._levelText->Text(), "6") << "without a player record: the link's level minus one";
}

// The link's reward popup shows the level reached and plays its confetti left, then right.
TEST_F(ParkLevelOverviewTest, TheRewardPopupShowsTheLevelAndPlaysItsConfettiInTurn) {
    auto& object = graph.CreateObject("Reward");
    object.AddComponent<platform::RectTransform>();
    auto& reward = object.AddComponent<ParkLevelTaskRewardNotification>();
    reward._levelText = &graph.CreateObject("Level", &object).AddComponent<platform::TextLabel>();
    reward._confettiLeft = &graph.CreateObject("Left", &object);
    reward._confettiRight = &graph.CreateObject("Right", &object);
    auto& left = reward._confettiLeft->AddComponent<platform::ParticleSystem>();
    auto& right = reward._confettiRight->AddComponent<platform::ParticleSystem>();
    auto data = std::make_shared<TaskNotificationData>(
        kernel::NotificationConfig(ParkLevelTaskRewardNotificationType, {}), "Park level", "");
    data->Task = Link(5);
    data->Redeem = true;
    // SetData fills in the level, 5 from the link's action, but leaves both confetti objects
    // inactive until PlayDust.
    reward.SetData(data);
    EXPECT_EQ(reward._levelText->Text(), "5");
    EXPECT_FALSE(reward._confettiLeft->ActiveSelf());
    EXPECT_FALSE(reward._confettiRight->ActiveSelf());

    reward.PlayDust();
    // 17 steps make 0.34 seconds: enough for the left side to start, too early for the right. The
    // next 17 bring it to 0.68 seconds, by which time the right side plays.
    for (int i = 0; i < 17; ++i) {
        loop.Step(0.02f);
    }
    EXPECT_TRUE(reward._confettiLeft->ActiveSelf());
    EXPECT_TRUE(left.IsPlaying());
    EXPECT_FALSE(reward._confettiRight->ActiveSelf());
    for (int i = 0; i < 17; ++i) {
        loop.Step(0.02f);
    }
    EXPECT_TRUE(reward._confettiRight->ActiveSelf());
    EXPECT_TRUE(right.IsPlaying());
}

} // namespace
} // namespace mirelon::tasks
