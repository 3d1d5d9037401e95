#include "features/help/HelpNotification.h"

#include "kernel/messages/PopupMessages.h"
#include "kernel/seams/ILoca.h"
#include "kernel/services/MessageBus.h"
#include "server/account/AccountFakes.h"

#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::features {
namespace {

class Tips : public testing::FakeUserManager {
public:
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
        shown.push_back(std::dynamic_pointer_cast<HelpNotificationData>(m.Data()));
        forced.push_back(m.ForceOpen());
    });
    users.tips = nlohmann::json::array(
        {{{"_id", "tip_trade"}, {"category", 0}, {"type", "tip"}, {"steps", nlohmann::json::array()}},
         {{"_id", "tip_grounds"},
          {"category", 8},
          {"type", "tip"},
          {"steps", {{{"step_id", "g1"}, {"image", ""}}}}},
         {{"_id", "tip_grounds"}, {"category", 8}, {"type", "second"}, {"steps", nlohmann::json::array()}}});

    help.Initialize("tip_grounds", true, false);
    help.Initialize("tip_nowhere", false, true);
    users.tips = "not a list";
    help.Initialize("tip_grounds", true, false);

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

} // namespace
} // namespace mirelon::features
