/*
 * Covers guild donations from the pure display rules up to the popups and the ranking window. The
 * rule tests call free functions with tables of cases. The view tests hold projects in a
 * GuildPaidViewRig, open a prefab, set its pickers or call its handlers, and then read the remote
 * calls, the command batch, the popups and the wallet. Paid donations go through a confirmation
 * popup before a batch exists, whereas starting, redeeming and ranking requests go straight to the
 * remote and are answered by name.
 */
#include "../GuildPaidViewRig.h"
#include "content/localisation/RichText.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "server/wallet/Balance.h"
#include "social/guild/GuildMessages.h"
#include "social/guild/donations/GuildDonationViewRules.h"
#include "ui/lists/ListConfig.h"
#include "ui/lists/Pagers.h"
#include "ui/popups/PopupFields.h"
#include "ui/widgets/ProgressBar.h"

#include <gtest/gtest.h>

namespace mirelon::social::testing {
namespace {

// Ties a held project to the messages and ranking replies about it. Tests that hold several
// projects use short ids such as p1 instead.
constexpr const char* kProject = "5f1a2b3c4d5e6f7a8b9c1e01";

// Builds a project as the server would send it. The redeemed key is left out entirely for an
// unredeemed project, and when present its stamp lies after the creation stamp, with both before
// kNow.
json Project(const std::string& id, const std::string& templateId, std::int32_t donated,
             bool redeemed = false) {
    json project = {{"_id", id}, {"template_id", templateId}, {"donated", donated}, {"created", kNow - 60}};
    if (redeemed) {
        project["redeemed"] = kNow - 30;
    }
    return project;
}

// The same JSON is held by the rig and read into the popup's data, so the popup and the donation
// manager agree on the id, the template and the amount already given.
GuildDonateNotification& OpenDonate(GuildPaidViewRig& rig, const json& project) {
    rig.HoldProjects(json::array({project}));
    return rig.OpenPopup<GuildDonateNotification>(
        "Prefabs/UI/Notifications/GuildDonateNotification",
        std::make_shared<GuildDonateNotificationData>(platform::json::Read<VOGuildDonation>(project), "title",
                                                      ""));
}

// A trailing level is dropped before the prefix is added, so donation_fountain_1 gives
// icon_donation_fountain, while bench has no level to lose. With null as the second argument the
// event currency has no icon name, but the other three currencies still get theirs.
TEST(GuildDonationViewRulesTest, IconsCutTheLevelOffTheTemplateId) {
    EXPECT_EQ(DonationTemplateIcon("donation_fountain_1"), "icon_donation_fountain");
    EXPECT_EQ(DonationTemplateIcon("bench"), "icon_bench");
    EXPECT_EQ(DonationCurrencyIcon(server::Currency::Default, nullptr), "coin_big");
    EXPECT_EQ(DonationCurrencyIcon(server::Currency::Premium, nullptr), "ammonit_big");
    EXPECT_EQ(DonationCurrencyIcon(server::Currency::Event, nullptr), "") << "no decoration event runs";
    EXPECT_EQ(DonationCurrencyIcon(server::Currency::Amber, nullptr), "amber");
}

// The width covers the given and the added amount together: 400 + 550 of 1000 is 95% of the 400
// wide bar, hence 380. A small donation is raised to a tenth, so 10 of 1000 gives 40 instead of 4,
// and 900 + 500 is capped at 400. Adding nothing gives 0, and so does a maximum of 0, which would
// otherwise be a division by zero.
TEST(GuildDonationViewRulesTest, TheOverlayIsATenthAtLeastAndNeverPastTheBar) {
    struct Case {
        float current, added, maximum, width;
    };
    for (const Case& c : {Case{0, 0, 1000, 0}, Case{0, 10, 1000, 40}, Case{400, 550, 1000, 380},
                          Case{900, 500, 1000, 400}, Case{0, 10, 0, 0}}) {
        EXPECT_FLOAT_EQ(DonationOverlayWidth(c.current, c.added, c.maximum, 400), c.width)
            << c.current << " + " << c.added << " of " << c.maximum;
    }
}

// 23 at 25% is 5.75 and becomes 5; 3 at 25% is 0.75 and becomes 0. A negative total or percentage
// yields no bonus rather than a deduction. The last case needs 64-bit arithmetic, because
// 3,000,000,000 does not fit into 32 signed bits.
TEST(GuildDonationViewRulesTest, AnEventBonusIsItsShareOfTheDonationRoundedDown) {
    struct Case {
        std::int64_t total;
        std::int32_t percent;
        std::int64_t bonus;
    };
    for (const Case& c :
         {Case{23, 25, 5}, Case{4, 25, 1}, Case{3, 25, 0}, Case{550, 100, 550}, Case{0, 25, 0},
          Case{100, 0, 0}, Case{100, -20, 0}, Case{-10, 25, 0}, Case{2'000'000'000, 150, 3'000'000'000}}) {
        EXPECT_EQ(DonationEventBonus(c.total, c.percent), c.bonus) << c.total << " at " << c.percent << "%";
    }
}

TEST(GuildDonationViewRulesTest, RepliesPickTheirTextsAndWhoCloses) {
    using Closing = DonationReplyPopup::Closing;
    struct Case {
        DonationReplyPopup reply;
        const char* text;
        Closing close;
        bool refresh;
    };
    const auto sender = std::make_shared<int>(0);
    // In these cases the list is refreshed exactly when the popup alone closes. For no_member the
    // window closes as well and nothing is refreshed. The order then depends on the action: a
    // failed start closes the window before the popup, a failed redeem or donation the popup
    // before the window.
    const Case cases[] = {
        {DonationStartedReply("success"), "guild_popup_donation_started_text", Closing::PopupOnly, true},
        {DonationRedeemedReply("success"), "guild_popup_donation_redeemed_text", Closing::PopupOnly, true},
        {DonationStartedReply("already_used"), "guild_popup_donation_start_failed_already_used_text",
         Closing::PopupOnly, true},
        {DonationStartedReply("no_member"), "guild_popup_donation_start_failed_no_member_text",
         Closing::WindowThenPopup, false},
        {DonationRedeemedReply("no_member"), "guild_popup_donation_redeem_failed_no_member_text",
         Closing::PopupThenWindow, false},
        {DonationDonatedReply(DonationDonatedMessage(sender, kProject, 30, 0, true, "exceeds_price")),
         "guild_popup_donate_failed_exceeds_price_text", Closing::PopupOnly, true},
        {DonationDonatedReply(DonationDonatedMessage(sender, kProject, 30, 0, true, "no_member")),
         "guild_popup_donate_failed_no_member_text", Closing::PopupThenWindow, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.reply.Text, c.text);
        EXPECT_EQ(c.reply.Close, c.close) << c.text;
        EXPECT_EQ(c.reply.Refresh, c.refresh) << c.text;
    }
    // Here the failure flag is false and the reason empty. The fourth argument, 2.5, becomes the
    // shown value without trailing zeros, and even this thank-you is queued at PRIORITY_ERROR.
    const DonationReplyPopup thanks =
        DonationDonatedReply(DonationDonatedMessage(sender, kProject, 30, 2.5f, false, ""));
    EXPECT_EQ(thanks.Value, "2.5");
    EXPECT_EQ(thanks.Priority, kernel::PopupPriority::PRIORITY_ERROR);
}

// Price 1000 with 400 given, 10 coins a premium unit, a wallet of 5000 coins and 100 premium.
TEST(GuildDonateNotificationTest, CoinsAndPremiumLimitEachOtherThenExchangeBeforeTheDonation) {
    GuildPaidViewRig rig;
    GuildDonateNotification& popup = OpenDonate(rig, Project(kProject, "donation_fountain_1", 400));
    // Opening the popup is enough to request the ranking.
    EXPECT_EQ(rig.Sent(), (std::vector<std::string>{"getGuildDonationRankingForDonation"}));
    // The project lacks 1000 - 400 = 600 coins, which is 60 premium at 10 coins each. That is
    // below the 100 in the wallet, so the project sets the limit and not the balance.
    EXPECT_EQ(popup._premiumPicker->MaxAmount(), 60);
    EXPECT_FALSE(popup._donateButton->Interactable());

    // 20 premium are worth 200 of the missing 600 coins, which leaves 400 for the coin picker.
    popup._premiumPicker->CurrentAmount(20);
    EXPECT_EQ(popup._defaultPicker->MaxAmount(), 400);
    // 350 coins leave 250 missing, so the premium limit falls from 60 to 25. The total is counted
    // in coins: 350 + 20 * 10 = 550, and the bar would reach 400 + 550 = 950.
    popup._defaultPicker->CurrentAmount(350);
    EXPECT_EQ(popup._premiumPicker->MaxAmount(), 25);
    EXPECT_EQ(popup.Total(), 550);
    EXPECT_EQ(popup._totalText->Text(), "550");
    EXPECT_EQ(popup._progressBar->FillText->Text(), "950") << "what the bar would reach";
    EXPECT_TRUE(popup._donateButton->Interactable());

    popup.DonateClicked();
    const auto confirm = rig.Last<ui::NotificationData>("StandardNotification");
    ASSERT_NE(confirm, nullptr);
    ASSERT_NE(confirm->VoPrice(), nullptr);
    // The confirmation names what the player hands over, 350 coins and 20 premium, and not the
    // converted total of 550.
    EXPECT_EQ(confirm->VoPrice()->Price(), 350u);
    ASSERT_TRUE(confirm->AdditionalPrice);
    EXPECT_EQ(confirm->AdditionalPrice->Price(), 20u);
    EXPECT_EQ(confirm->AdditionalPrice->Currency(), server::Currency::Premium);
    EXPECT_TRUE(rig.Batch().is_null()) << "nothing before the confirmation";

    confirm->Config.NotificationButtons.at(0).OnClick(rig.popupView);
    const json batch = rig.Batch();
    ASSERT_EQ(batch.size(), 2u) << batch.dump();
    // The exchange has to come first in the batch: its 200 coins are part of the 550 that the
    // donation then pays. The value 400 in donation_donated is what the project had received
    // before this donation.
    EXPECT_EQ(batch[0]["command_name"], "exchangeDiamonds");
    EXPECT_EQ(batch[0]["diamond_amount"], 20);
    EXPECT_EQ(batch[1]["command_name"], "donate");
    EXPECT_EQ(batch[1]["price_payed"], 550);
    EXPECT_EQ(batch[1]["donation_donated"], 400);
    // The wallet follows the same two steps: 5000 coins plus 200 exchanged minus 550 donated, and
    // 100 premium minus 20.
    EXPECT_EQ(rig.wallet.Balance().BalanceDefault(), 5000 + 200 - 550);
    EXPECT_EQ(rig.wallet.Balance().BalancePremium(), 80);
}

// With the premium picker untouched there is no second price to confirm, and the batch consists of
// the donation alone.
TEST(GuildDonateNotificationTest, CoinsAloneNeedNoExchange) {
    GuildPaidViewRig rig;
    GuildDonateNotification& popup = OpenDonate(rig, Project(kProject, "donation_fountain_1", 400));
    popup._defaultPicker->CurrentAmount(100);
    popup.DonateClicked();
    const auto confirm = rig.Last<ui::NotificationData>("StandardNotification");
    ASSERT_NE(confirm, nullptr);
    EXPECT_FALSE(confirm->AdditionalPrice);
    confirm->Config.NotificationButtons.at(0).OnClick(rig.popupView);
    const json batch = rig.Batch();
    ASSERT_EQ(batch.size(), 1u) << batch.dump();
    EXPECT_EQ(batch[0]["command_name"], "donate");
    EXPECT_EQ(batch[0]["price_payed"], 100);
}

TEST(GuildDonateNotificationTest, PremiumSpentMeanwhileDonatesNothing) {
    GuildPaidViewRig rig;
    GuildDonateNotification& popup = OpenDonate(rig, Project(kProject, "donation_fountain_1", 400));
    popup._defaultPicker->CurrentAmount(100);
    popup._premiumPicker->CurrentAmount(20);
    popup.DonateClicked();
    const auto confirm = rig.Last<ui::NotificationData>("StandardNotification");
    ASSERT_NE(confirm, nullptr);
    // The balance drops to 5 premium between opening the confirmation and pressing its button, so
    // the 20 chosen earlier can no longer be exchanged. The whole donation is then dropped: giving
    // just the 100 coins would be less than the player confirmed.
    rig.wallet.OnUserDataReceived(server::Balance(5000, 5, 0, 0, 0, 0));
    confirm->Config.NotificationButtons.at(0).OnClick(rig.popupView);
    EXPECT_TRUE(rig.Batch().is_null()) << "no exchange and no short donation";
    EXPECT_EQ(rig.wallet.Balance().BalanceDefault(), 5000);
}

TEST(GuildDonateNotificationTest, APremiumProjectOffersOnlyPremium) {
    GuildPaidViewRig rig;
    GuildDonateNotification& popup = OpenDonate(rig, Project(kProject, "donation_stickers_1", 10));
    EXPECT_FALSE(popup._defaultPicker->Owner().ActiveSelf());
    EXPECT_TRUE(popup._premiumPicker->Owner().ActiveSelf());
    // The limit of 20 with 10 already given means a price of 30, well below the 100 premium in the
    // wallet.
    EXPECT_EQ(popup._premiumPicker->MaxAmount(), 20) << "what is missing, below the balance";
    popup._premiumPicker->CurrentAmount(5);
    // For a premium project the total stays in premium, so 5 counts as 5 and is not converted to
    // 50 coins.
    EXPECT_EQ(popup.Total(), 5);
    popup.DonateClicked();
    rig.Last<ui::NotificationData>("StandardNotification")
        ->Config.NotificationButtons.at(0)
        .OnClick(rig.popupView);
    const json batch = rig.Batch();
    ASSERT_EQ(batch.size(), 1u) << "no exchange for a premium project";
    EXPECT_EQ(batch[0]["price_payed"], 5);
}

TEST(GuildDonateNotificationTest, TheRankingShowsOnlyItsProjectsLinesLargestFirst) {
    GuildPaidViewRig rig;
    GuildDonateNotification& popup = OpenDonate(rig, Project(kProject, "donation_fountain_1", 400));
    EXPECT_TRUE(popup._rankingWaiting->ActiveSelf());
    // The smaller amount is listed first on purpose, so that showing Ana's 300 on top requires
    // sorting.
    const json lines = json::array(
        {{{"member_id", "m2"}, {"Name", "Bo"}, {"Currency", "default"}, {"Amount", 100}},
         {{"member_id", "m1"}, {"Name", "<b>Ana</b>"}, {"Currency", "default"}, {"Amount", 300}}});
    // An answer for a different project still ends the waiting state and shows the container, but
    // its lines are discarded.
    rig.remote.Reply("getGuildDonationRankingForDonation", {{"Entries", lines}, {"donation_id", "other"}});
    EXPECT_FALSE(popup._rankingWaiting->ActiveSelf());
    EXPECT_TRUE(popup._rankingContainer->ActiveSelf());
    ASSERT_NE(popup._rankingListConfig->LayoutGroup, nullptr);
    platform::SceneObject& rows = popup._rankingListConfig->LayoutGroup->Owner();
    EXPECT_EQ(rows.ChildCount(), 0u) << "another project's lines are not shown";
    // The first request has been answered, so the ranking is asked for again and the same lines
    // are returned under the right project id.
    rig.Donations().RefreshRankingForDonation(kProject);
    rig.remote.Reply("getGuildDonationRankingForDonation", {{"Entries", lines}, {"donation_id", kProject}});
    ASSERT_EQ(rows.ChildCount(), 2u);
    const auto* first = rows.Child(0)->GetComponent<GuildDonationEntryViewModel>();
    // The name contains markup. It must be escaped before it reaches a rich text field, otherwise
    // the tags would format the row instead of being displayed.
    EXPECT_EQ(first->_nameText->Text(), content::EscapeRichText("<b>Ana</b>"))
        << "a member's name is shown as written";
    EXPECT_EQ(first->_amountText->Text(), "300");
}

TEST(SelectGuildDonateActionTest, OffersStartableTemplatesByLevelAndGreysLockedOnes) {
    GuildPaidViewRig rig("Lead", 2);
    // The fountain is running; the sticker pack (one-time) was done.
    rig.HoldProjects(json::array(
        {Project("p1", "donation_fountain_1", 0), Project("p2", "donation_stickers_1", 30, true)}));
    // Two filters apply one after the other. This call removes templates with a running project,
    // so the redeemed sticker pack is still among the three. The popup then removes one-time
    // templates that were already done, leaving two.
    const auto startable = TemplatesWithoutRunningProject(rig.Donations());
    ASSERT_EQ(startable.size(), 3u) << "the running fountain is not offered";
    auto& popup = rig.OpenPopup<SelectGuildDonateActionNotification>(
        "Prefabs/UI/Notifications/SelectGuildDonateActionNotification",
        std::make_shared<SelectGuildDonateActionNotificationData>(startable, nullptr, "title", ""));
    std::vector<std::string> offered;
    for (const auto& t : popup.Offered()) {
        offered.push_back(t.Id.ToString());
    }
    EXPECT_EQ(offered, (std::vector<std::string>{"donation_bench_1", "donation_statue_1"}))
        << "the one-time sticker pack never comes back; lower levels first";
    std::map<std::string, SelectableGuildDonateActionViewModel*> entries;
    for (auto* entry : popup.Owner().GetComponentsInChildren<SelectableGuildDonateActionViewModel>()) {
        // Entry views without a template are passed over, since the next line dereferences it.
        if (entry->Template()) {
            entries[entry->Template()->Id.ToString()] = entry;
        }
    }
    ASSERT_EQ(entries.size(), 2u);
    auto* statue = entries.at("donation_statue_1");
    // The statue needs level 3 and the rig was built with 2. A locked template remains in the list
    // with its required level visible, but its button is off and its icon uses the grey material.
    EXPECT_TRUE(statue->Locked());
    EXPECT_FALSE(statue->_selectButton->Interactable());
    EXPECT_TRUE(statue->_lock->ActiveSelf());
    EXPECT_EQ(statue->_minLevelText->Text(), "3");
    EXPECT_EQ(statue->_icon->Material(), "grey");
    EXPECT_FALSE(entries.at("donation_bench_1")->Locked());

    popup.SelectDonateAction(*entries.at("donation_bench_1")->Template());
    EXPECT_EQ(rig.Sent(), (std::vector<std::string>{"startDonation"}));
}

TEST(SelectGuildDonateActionTest, AMemberIsToldInsteadOfStarting) {
    GuildPaidViewRig rig("Member", 2);
    auto& popup = rig.OpenPopup<SelectGuildDonateActionNotification>(
        "Prefabs/UI/Notifications/SelectGuildDonateActionNotification",
        std::make_shared<SelectGuildDonateActionNotificationData>(
            TemplatesWithoutRunningProject(rig.Donations()), nullptr, "title", ""));
    // The role is checked when a choice is made and not when the list is built: a Member still
    // gets offers, but choosing one opens a notice and sends nothing.
    popup.SelectDonateAction(popup.Offered().front());
    EXPECT_TRUE(rig.Sent().empty());
    const auto notice = rig.Last<kernel::StandardNotificationData>("StandardNotification");
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->Title, "start_donation_insufficient_role_title");
}

TEST(GuildDonationRankingWindowTest, RunningProjectsDonateFullOnesCollectForLeadsOnly) {
    for (const char* role : {"Lead", "CoLead", "Member"}) {
        GuildPaidViewRig rig(role);
        // Marking the donations outdated before the window exists makes it fetch them on opening,
        // which is why it starts out waiting.
        rig.Donations().DonationsOutdated(true);
        auto* window = rig.Instantiate("Prefabs/UI/Windows/GuildDonationRankingWindow")
                           ->GetComponent<GuildDonationRankingWindow>();
        EXPECT_TRUE(window->_waitingIndicator->ActiveSelf());
        EXPECT_FALSE(window->HasCurrentEvent());
        EXPECT_TRUE(window->_inactiveEventPanel->ActiveSelf()) << "no guild event";
        // One project for each outcome: p1 is running, p2 has reached its price, p3 is already
        // redeemed and p4 names a template that does not exist.
        rig.remote.Reply("refreshDonations", json::array({Project("p1", "donation_fountain_1", 400),
                                                          Project("p2", "donation_bench_1", 300),
                                                          Project("p3", "donation_stickers_1", 30, true),
                                                          Project("p4", "donation_gone_1", 0)}));
        rig.loop.Step(0.02f);
        EXPECT_FALSE(window->_waitingIndicator->ActiveSelf());
        ASSERT_EQ(window->Shown().size(), 2u)
            << "the redeemed one and the one without a template are left out";
        std::map<std::string, GuildDonationActionSlotViewModel*> slots;
        for (auto* slot : window->Owner().GetComponentsInChildren<GuildDonationActionSlotViewModel>()) {
            // Slots that hold no donation are skipped, so the map contains just the filled ones
            // and its size can be compared with the shown projects.
            if (slot->Donation()) {
                slots[slot->Donation()->Id.ToString()] = slot;
            }
        }
        ASSERT_EQ(slots.size(), 2u) << role;
        EXPECT_TRUE(slots.at("p1")->DonatingAllowed());
        EXPECT_TRUE(slots.at("p1")->_donateButton->Owner().ActiveSelf());
        EXPECT_FALSE(slots.at("p1")->_collectButton->Owner().ActiveSelf());
        auto* full = slots.at("p2");
        EXPECT_FALSE(full->DonatingAllowed());
        // The collect button is visible to all three roles once a project is full; the role
        // decides whether it can be pressed.
        EXPECT_TRUE(full->_collectButton->Owner().ActiveSelf());
        const bool leads = std::string(role) != "Member";
        EXPECT_EQ(full->_collectButton->Interactable(), leads) << role;
        // Marking here keeps the earlier refresh out of Sent(). The handler is then called
        // directly, past the disabled button, which shows that it refuses a Member by itself.
        rig.Mark();
        full->OnCollectDonationClicked();
        EXPECT_EQ(rig.Sent(), leads ? std::vector<std::string>{"redeemDonation"} : std::vector<std::string>{})
            << role;
    }
}

TEST(GuildDonationRankingWindowTest, RepliesRefreshAndShowTheirPopup) {
    GuildPaidViewRig rig;
    rig.HoldProjects(json::array());
    auto* window = rig.Instantiate("Prefabs/UI/Windows/GuildDonationRankingWindow")
                       ->GetComponent<GuildDonationRankingWindow>();
    // Sent() starts anew here, so the list below holds the start and the refresh it causes,
    // without any request made while the window opened.
    rig.Mark();
    rig.Donations().StartDonation(rig.Donations().GetGuildDonationTemplates().front());
    rig.remote.Reply("startDonation", {{"Result", "success"}, {"donation_id", "p9"}});
    EXPECT_EQ(rig.Sent(), (std::vector<std::string>{"startDonation", "refreshDonations"}))
        << "the start made the list outdated, so the window fetches it";
    const auto popup = rig.Last<kernel::StandardNotificationData>("StandardNotification");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->Title, "guild_popup_donation_started_title");
    EXPECT_TRUE(window->_waitingIndicator->ActiveSelf());
    // The refresh triggered by the start is still open at this point. Failing it must clear the
    // indicator too, or the window would wait for an answer that never comes.
    rig.remote.Fail("refreshDonations", "offline");
    EXPECT_FALSE(window->_waitingIndicator->ActiveSelf()) << "a failed fetch ends the waiting";
}

} // namespace
} // namespace mirelon::social::testing
