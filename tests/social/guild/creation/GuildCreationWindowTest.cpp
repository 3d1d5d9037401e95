#include "../GuildPaidViewRig.h"
#include "content/localisation/Loca.h"
#include "platform/ui/Controls.h"
#include "social/guild/GuildMessages.h"

#include <gtest/gtest.h>

namespace mirelon::social::testing {
namespace {

using content::LanguageId;

TEST(GuildCreationWindowTest, TheDeviceLanguageComesFirstEvenWhenNotOffered) {
    struct Case {
        LanguageId device;
        std::vector<LanguageId> offered;
        std::vector<std::string> codes;
    };
    const Case cases[] = {
        {LanguageId::German,
         {LanguageId::French, LanguageId::English, LanguageId::German},
         {"DE", "EN", "FR"}},
        {LanguageId::Italian, {LanguageId::English}, {"IT", "EN"}},
    };
    for (const Case& c : cases) {
        const auto codes = GuildCreationLanguages(c.device, c.offered);
        EXPECT_EQ(codes.front(), c.codes.front());
        EXPECT_EQ(codes, c.codes);
    }
}

TEST(GuildCreationWindowTest, AFailureShowsOnePopupAndACreationOpensTheOverview) {
    GuildPaidViewRig rig;
    auto* window =
        rig.Instantiate("Prefabs/UI/Windows/GuildCreationWindow")->GetComponent<GuildCreationWindow>();
    EXPECT_FALSE(window->Waiting());
    EXPECT_EQ(window->_dropDownLanguage->Options().front().text, "EN") << "the device language";

    const auto sender = std::make_shared<int>(0);
    rig.bus.Publish(
        GuildWaitingForServerMessage(sender, server::ExecutionBatchResult("createGuild", true, {})));
    EXPECT_TRUE(window->Waiting());
    const std::size_t before = rig.requests.size();
    rig.bus.Publish(GuildCreationFailedMessage(sender, "name_taken"));
    ASSERT_EQ(rig.requests.size(), before + 1);
    const auto popup = rig.Last<kernel::StandardNotificationData>("StandardNotification");
    EXPECT_EQ(popup->Title, content::Loca::Get("popup_guild_creation_failed_title"));
    EXPECT_EQ(popup->AdditionalTexts.at(0), content::Loca::Get("popup_guild_creation_failed_name_taken"));
    EXPECT_FALSE(window->Waiting());

    rig.windows.clear();
    rig.bus.Publish(GuildCreatedMessage(sender, *rig.guilds->Guild()));
    EXPECT_NE(std::find(rig.windows.begin(), rig.windows.end(), "GuildOverviewWindow"), rig.windows.end());
}

} // namespace
} // namespace mirelon::social::testing
