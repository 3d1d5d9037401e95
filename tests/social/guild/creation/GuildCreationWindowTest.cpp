/*
 * Drives guild founding from the language list to the server's answer. The first test calls
 * GuildCreationLanguages directly, while the other two build the creation window from its prefab
 * inside a GuildPaidViewRig. The window is then moved either by messages published on the rig's
 * bus or by its own CreateGuild, the confirmation popup and a reply to the sent batch. The checks
 * read what the rig recorded (popup requests, opened windows, batch, wallet), so counts have to be
 * taken before the step they measure.
 */
#include "../GuildPaidViewRig.h"
#include "content/localisation/Loca.h"
#include "platform/ui/Controls.h"
#include "server/wallet/Balance.h"
#include "social/guild/GuildMessages.h"
#include "tasks/seams/StoryMessages.h"

#include <gtest/gtest.h>

namespace mirelon::social::testing {
namespace {

using content::LanguageId;

// German is offered last and still leads, and it appears once rather than twice: French, English,
// German becomes DE, EN, FR. Italian is not offered at all, yet it is put in front of EN. The
// remaining codes do not keep the offered order.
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
    // Putting the window into its waiting state by message needs no command or payment, and gives
    // the failure below a state to end.
    rig.bus.Publish(
        GuildWaitingForServerMessage(sender, server::ExecutionBatchResult("createGuild", true, {})));
    EXPECT_TRUE(window->Waiting());
    // Taken after the waiting message, so the difference of one below counts the failure's popup
    // alone.
    const std::size_t before = rig.requests.size();
    rig.bus.Publish(GuildCreationFailedMessage(sender, "name_taken"));
    ASSERT_EQ(rig.requests.size(), before + 1);
    const auto popup = rig.Last<kernel::StandardNotificationData>("StandardNotification");
    EXPECT_EQ(popup->Title, content::Loca::Get("popup_guild_creation_failed_title"));
    EXPECT_EQ(popup->AdditionalTexts.at(0), content::Loca::Get("popup_guild_creation_failed_name_taken"));
    EXPECT_FALSE(window->Waiting());

    // Emptied first, so that an overview window found below was opened by the created message.
    // That message is published under its tasks type, the type the next test also subscribes with.
    rig.windows.clear();
    rig.bus.Publish<tasks::GuildCreatedMessage>(GuildCreatedMessage(sender, *rig.guilds->Guild()));
    EXPECT_NE(std::find(rig.windows.begin(), rig.windows.end(), "GuildOverviewWindow"), rig.windows.end());
}

// Founding from the window: confirmed, paid once, sent at once; the guild is made before the
// window hears that the server is done, and a refusal gives the premium back.
TEST(GuildCreationWindowTest, FoundingIsPaidOnceAndARefusalGivesThePriceBack) {
    for (const bool accepted : {true, false}) {
        GuildPaidViewRig rig;
        auto* window =
            rig.Instantiate("Prefabs/UI/Windows/GuildCreationWindow")->GetComponent<GuildCreationWindow>();
        // One list for three message types, so the comparison at the end checks their order and
        // also that no unexpected one was heard.
        std::vector<std::string> heard;
        rig.tokens.push_back(rig.bus.Subscribe<tasks::GuildCreatedMessage>(
            [&](const tasks::GuildCreatedMessage&) { heard.push_back("created"); }));
        rig.tokens.push_back(rig.bus.Subscribe<GuildWaitingForServerMessage>(
            [&](const GuildWaitingForServerMessage&) { heard.push_back("waiting"); }));
        rig.tokens.push_back(rig.bus.Subscribe<GuildCreationFailedMessage>(
            [&](const GuildCreationFailedMessage& m) { heard.push_back("failed " + m.Reason()); }));
        const std::int64_t premium = rig.wallet.Balance().BalancePremium();
        window->_guildName->SetText("Wanderers");
        window->CreateGuild();
        EXPECT_TRUE(rig.Batch().is_null()) << "nothing before the confirmation";
        // CreateGuild on its own just asks for confirmation. Pressing button 0 of that popup is
        // what pays and sends the batch.
        rig.Last<kernel::StandardNotificationData>("StandardNotification")
            ->Config.NotificationButtons.at(0)
            .OnClick(rig.popupView);
        const json batch = rig.Batch();
        ASSERT_EQ(batch.size(), 1u) << batch.dump();
        EXPECT_EQ(batch[0]["command_name"], "createGuild");
        EXPECT_EQ(batch[0]["price_payed"], 50);
        EXPECT_EQ(batch[0]["guild_name"], "Wanderers");
        EXPECT_EQ(batch[0]["language_code"], "EN");
        EXPECT_EQ(batch[0]["currency"], "premium");
        // The 50 premium leave the wallet before any reply has arrived, which is why a refusal has
        // to put them back.
        EXPECT_EQ(rig.wallet.Balance().BalancePremium(), premium - 50);
        const json data = accepted ? json{{"success", true},
                                          {"guild_id", "5f1a2b3c4d5e6f7a8b9c1a09"},
                                          {"member_id", "5f1a2b3c4d5e6f7a8b9c1b09"},
                                          {"guild_name", "Wanderers"},
                                          {"language_code", "EN"}}
                                   : json{{"reason", "name_taken"}};
        // The confirmation popup is already counted here, so a refusal may add exactly one more.
        const std::size_t popups = rig.requests.size();
        // The reply carries the id of the batch just sent, and the loop is stepped once before the
        // outcome is read.
        rig.batchService.ReplyJson(
            {{"batch", {{{"action", "createGuild"}, {"success", accepted}, {"data", data}}}},
             {"batch_id", rig.batchService.sent.back().batchId},
             {"exception", nullptr}});
        rig.loop.Step(0.02f);
        if (accepted) {
            EXPECT_EQ(heard, (std::vector<std::string>{"created", "waiting"}));
            EXPECT_NE(std::find(rig.windows.begin(), rig.windows.end(), "GuildOverviewWindow"),
                      rig.windows.end())
                << "the window gives way to the overview";
            EXPECT_EQ(rig.guilds->Guild()->Name(), "Wanderers");
            EXPECT_EQ(rig.wallet.Balance().BalancePremium(), premium - 50);
        } else {
            // A refusal is heard as the failure alone: neither a created nor a waiting message
            // goes out.
            EXPECT_EQ(heard, (std::vector<std::string>{"failed name_taken"}));
            EXPECT_EQ(rig.wallet.Balance().BalancePremium(), premium) << "refunded in premium";
            EXPECT_EQ(rig.requests.size(), popups + 1) << "one failure popup";
            EXPECT_FALSE(window->Waiting());
        }
    }
}

} // namespace
} // namespace mirelon::social::testing
