/*
 * Checks help tips from the request by id to the popup on screen and the menu pointer that follows
 * it. The first test covers the lookup alone: a fake user manager supplies raw JSON tips, and the
 * ShowPopupMessage caught on the bus shows what was found. The later tests instantiate the popup
 * from its real template, give it data through SetData, call Open and let frames run before
 * looking at layout, texts and child views. The fake text lookup returns the key in angle
 * brackets, so an expected text shows which key was asked for.
 */
#include "features/help/HelpNotification.h"

#include "kernel/messages/PopupMessages.h"
#include "kernel/seams/ILoca.h"
#include "kernel/services/MessageBus.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "server/account/AccountFakes.h"
#include "ui/hud/MenuViews.h"
#include "ui/hud/MenuWidget.h"
#include "ui/swipe/SwipeListContentProvider.h"
#include "ui/testing/UiRig.h"
#include "ui/windows/StartHighlightMessage.h"

#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::features {
namespace {

class Tips : public testing::FakeUserManager {
public:
    // Hands out the member by reference, so a list replaced by a test is what the next lookup
    // reads.
    const nlohmann::json& HelpTemplates() const override { return tips; }
    nlohmann::json tips;
};

class Loca : public kernel::ILoca {
public:
    std::string Get(std::string_view key) const override { return "<" + std::string(key) + ">"; }
};

TEST(HelpNotificationsTest, ATipOpensThePopupOfThePlayersTipOfThatId) {
    kernel::MessageBus bus;
    Tips users;
    Loca loca;
    HelpNotifications help{kernel::Later<kernel::IMessageBus>(bus),
                           kernel::Later<server::IUserManager>(users), kernel::Later<kernel::ILoca>(loca)};
    std::vector<std::string> types;
    std::vector<std::shared_ptr<HelpNotificationData>> shown;
    std::vector<bool> forced;
    auto token = bus.Subscribe<kernel::ShowPopupMessage>([&](const kernel::ShowPopupMessage& m) {
        types.push_back(m.Type());
        // The cast leaves a null entry if the message carries other data; the ASSERT on the three
        // entries below catches that before one is dereferenced.
        shown.push_back(std::dynamic_pointer_cast<HelpNotificationData>(m.Data()));
        forced.push_back(m.ForceOpen());
    });
    // Two entries share the id tip_grounds and differ in type, so the type found tells which one
    // was picked. The empty step lists are written as array() because bare braces would not give
    // an empty JSON array.
    users.tips = nlohmann::json::array(
        {{{"_id", "tip_trade"}, {"category", 0}, {"type", "tip"}, {"steps", nlohmann::json::array()}},
         {{"_id", "tip_grounds"},
          {"category", 8},
          {"type", "tip"},
          {"steps", {{{"step_id", "g1"}, {"image", ""}}}}},
         {{"_id", "tip_grounds"}, {"category", 8}, {"type", "second"}, {"steps", nlohmann::json::array()}}});

    // The second argument comes back as AnimatePopup in the data and the third as ForceOpen in the
    // message. Passing (true, false) here and (false, true) in the next call tells the two apart.
    help.Initialize("tip_grounds", true, false);
    help.Initialize("tip_nowhere", false, true);
    // A JSON string where a list is expected: the lookup must find no tip in it and still open the
    // popup, as for an unknown id.
    users.tips = "not a list";
    help.Initialize("tip_grounds", true, false);

    // The count constructor makes three copies of the name: each call must publish a popup,
    // whether or not its tip was found. The indexing below relies on there being three entries,
    // hence ASSERT.
    ASSERT_EQ(types, (std::vector<std::string>(3, "HelpNotification")));
    ASSERT_TRUE(shown[0] && shown[1] && shown[2]);
    EXPECT_EQ(shown[0]->Title, "<popup_tip_title>");
    EXPECT_EQ(shown[0]->ImageName, "char_advisor_big");
    EXPECT_EQ(shown[0]->Priority, kernel::PopupPriority::PRIORITY_STANDARD);
    ASSERT_TRUE(shown[0]->HelpData);
    EXPECT_EQ(shown[0]->HelpData->Type, "tip") << "the first tip of that id";
    EXPECT_TRUE(shown[0]->AnimatePopup);
    EXPECT_FALSE(shown[1]->HelpData) << "an unknown tip still opens, empty";
    EXPECT_FALSE(shown[1]->AnimatePopup);
    EXPECT_EQ(forced, (std::vector<bool>{false, true, false}));
    EXPECT_FALSE(shown[2]->HelpData) << "unreadable tips find none";
}

// The popup made from its shipped template, as the popup manager makes it.
struct HelpPopupTest : ::testing::Test, ui::testing::UiRig {
    // The template folder and the help view types have to be known before Instantiate, which
    // builds the popup's object tree from them.
    HelpPopupTest() {
        graph.SetTemplateFolder(std::string(MIRELON_DATA_DIR) + "/ui");
        RegisterHelpViews(graph.Components());
        locator.Provide<kernel::ILoca>(&loca);
        platform::SceneObject* object = graph.Instantiate("Prefabs/UI/Notifications/HelpNotification");
        EXPECT_NE(object, nullptr);
        popup = object->GetComponent<HelpNotification>();
    }

    // Gives the popup a tip with the fixed id tip_move, so the header reads <tip_move_name>, and
    // with the given steps. One frame of 0.05 s runs after Open before the caller looks at the
    // views. Calling it again on the same popup switches it to another tip.
    void Show(std::vector<server::VOHelpStep> steps) {
        auto data = std::make_shared<HelpNotificationData>(kernel::NotificationConfig("HelpNotification", {}),
                                                           "<popup_tip_title>", 0);
        data->HelpData = server::VOHelp{"tip_move", server::HelpCategory::General, "tip", std::move(steps)};
        popup->SetData(data);
        popup->Open();
        loop.Step(0.05f);
    }
    std::vector<HelpStepViewModel*> ShownSteps() const {
        std::vector<HelpStepViewModel*> shown;
        for (HelpStepViewModel* view : popup->Owner().GetComponentsInChildren<HelpStepViewModel>(false)) {
            // Views that hold no step are left out, so the result counts the steps on show and not
            // the views that exist.
            if (view->HelpStep()) {
                shown.push_back(view);
            }
        }
        return shown;
    }

    Loca loca;
    HelpNotification* popup = nullptr;
};

// Both steps have a picture, so the picture layout is used. Its description is a single text of
// the popup, not of a step view, and therefore has to be changed with each page.
TEST_F(HelpPopupTest, PicturesPageOneStepAtATimeAndTheDescriptionFollowsThePage) {
    Show({{"help_general_move_1", "tip_move_1"}, {"help_general_move_2", "tip_move_2"}});
    ASSERT_NE(popup->ActualListProvider(), nullptr);
    EXPECT_TRUE(popup->_imagesTextParent->ActiveSelf());
    EXPECT_FALSE(popup->_onlyTextParent->ActiveSelf());
    EXPECT_EQ(popup->_headerText->Text(), "<tip_move_name>");
    // The key is the step id with _description added: help_general_move_1 becomes
    // help_general_move_1_description.
    EXPECT_EQ(popup->_description->Text(), "<help_general_move_1_description>");

    std::vector<HelpStepViewModel*> shown = ShownSteps();
    ASSERT_FALSE(shown.empty());
    HelpStepViewModel& first = *shown.front();
    EXPECT_EQ(first._image->Sprite(), "tip_move_1");
    EXPECT_TRUE(first._image->Owner().ActiveSelf());
    EXPECT_FALSE(first._bubble->ActiveSelf());
    ASSERT_NE(first.Illustration(), nullptr) << "the step's stored illustration is placed under it";
    EXPECT_EQ(first.Illustration()->Parent(), &first.Owner());

    // Goes from page 0 to page 1, whose step is help_general_move_2.
    popup->ActualListProvider()->NextPage();
    EXPECT_EQ(popup->PageIndex(), 1);
    EXPECT_EQ(popup->_description->Text(), "<help_general_move_2_description>");

    // A view given another step drops the earlier step's illustration.
    first.HelpStep(server::VOHelpStep{"help_general_move_2", "tip_move_2"});
    EXPECT_EQ(first.Illustration(), nullptr);
    // This id points by a relative path at the popup's own template, the one the fixture
    // instantiates. The view must not follow it out of the illustrations.
    first.HelpStep(server::VOHelpStep{"../Notifications/HelpNotification", "tip_move_2"});
    EXPECT_EQ(first.Illustration(), nullptr) << "a step id names a template of the illustrations only";
}

// A single empty image name decides the layout of the whole tip: the first step has a picture, yet
// both steps appear as bubbles.
TEST_F(HelpPopupTest, OneStepWithoutAPictureShowsTheWholeTipAsTextBubbles) {
    Show({{"help_general_move_1", "tip_move_1"}, {"tip_grounds_1", ""}});
    EXPECT_TRUE(popup->_onlyTextParent->ActiveSelf());
    EXPECT_FALSE(popup->_imagesTextParent->ActiveSelf());
    const std::vector<HelpStepViewModel*> shown = ShownSteps();
    // Stops the test before shown[1] is read if fewer views hold a step.
    ASSERT_EQ(shown.size(), 2u) << "the text layout shows both steps on its first page";
    HelpStepViewModel& text = *shown[1];
    EXPECT_TRUE(text._bubble->ActiveSelf());
    EXPECT_FALSE(text._image->Owner().ActiveSelf());
    EXPECT_EQ(text._bubbleText->Text(), "<tip_grounds_1_description>");

    // Opened again on a picture-only tip, the popup switches back to the picture layout.
    Show({{"help_general_move_2", "tip_move_2"}});
    EXPECT_TRUE(popup->_imagesTextParent->ActiveSelf());
    EXPECT_EQ(popup->_description->Text(), "<help_general_move_2_description>");
}

// Closing a tip that leads on puts the menu's tutorial pointer on its feature's button.
TEST_F(HelpPopupTest, ClosingSomeTipsPointsAtTheirMenuButton) {
    platform::SceneObject& bar = graph.CreateObject("Bar");
    // The bar stays inactive while the widget and its buttons are put together. It is activated
    // only after the three members are set, so the widget does not become active with one of them
    // unset.
    bar.SetActive(false);
    auto& menu = bar.AddComponent<ui::MenuWidget>();
    // Pairs an object name with the widget member it goes into. The names matter later, because
    // pointed records the target's name and the cases expect exactly these.
    const std::pair<const char*, ui::MenuButtonViewModel * ui::MenuWidget::*> buttons[] = {
        {"Shop", &ui::MenuWidget::_shopButton},
        {"Warehouse", &ui::MenuWidget::_warehouseButton},
        {"Booster", &ui::MenuWidget::_boosterButton}};
    for (const auto& [name, member] : buttons) {
        platform::SceneObject& object = graph.CreateObject(name, &bar);
        object.AddComponent<platform::Button>();
        // Assigning through the pointer to member lets one loop fill three different fields.
        menu.*member = &object.AddComponent<ui::MenuButtonViewModel>();
    }
    bar.SetActive(true);
    std::vector<std::string> pointed;
    auto token = bus.Subscribe<ui::StartHighlightMessage>([&](const ui::StartHighlightMessage& m) {
        // A message without a target is recorded as none, which keeps it apart from no message at
        // all.
        pointed.push_back(m.Target() != nullptr ? m.Target()->Name() : "none");
    });

    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"tip_inventory", {"Warehouse"}},
        {"tip_visitors", {"Shop"}},
        {"tip_booster", {"Booster"}},
        {"tip_grounds", {}}, // no sender: nothing to move
        {"tip_move", {}}};
    for (const auto& [tip, expected] : cases) {
        pointed.clear();
        auto data = std::make_shared<HelpNotificationData>(kernel::NotificationConfig("HelpNotification", {}),
                                                           "<popup_tip_title>", 0);
        data->HelpData = server::VOHelp{tip, server::HelpCategory::General, "tip", {{"step_1", ""}}};
        popup->SetData(data);
        popup->Open();
        Advance(0.1f);
        EXPECT_TRUE(pointed.empty()) << tip << ": nothing while the tip is open";
        popup->Close();
        popup->Owner().SetActive(false); // as the popup manager hides a closed popup
        // Leaves two seconds for a pointer that comes with a delay. The whole list is compared
        // afterwards, so a repeated message would fail too.
        Advance(2.0f);
        EXPECT_EQ(pointed, expected) << tip;
        // The same popup serves the next case, so it is made active again before it is reopened.
        popup->Owner().SetActive(true);
    }
}

} // namespace
} // namespace mirelon::features
