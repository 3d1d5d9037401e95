/*
 * Runs the ranking popup and the guild navigation bar in a scene with a faked server. The popup
 * asks for its first page as soon as it becomes active, so tests start with that request open and
 * go on by replying to it or failing it. Turning pages then shows when a request is sent and when
 * the kept entries are enough. The navigation bar test opens a window for two roles and checks
 * which tabs show and what tapping them does.
 */
#include "../GuildViewRig.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Selectables.h"
#include "ui/popups/PopupManager.h"

#include <gtest/gtest.h>

namespace mirelon::social {
namespace {

using nlohmann::json;
using testing::GuildViewRig;

// Both ends are included, so a page of ten is Ranks(1, 10). The id buffer holds 24 characters and
// the terminating null.
json Ranks(int from, int to) {
    json list = json::array();
    for (int rank = from; rank <= to; ++rank) {
        char id[25];
        std::snprintf(id, sizeof id, "5f00000000000000000%05d", rank);
        list.push_back(
            {{"_id", id}, {"name", "G" + std::to_string(rank)}, {"current_level", 1}, {"rank", rank}});
    }
    return list;
}

// Creates the popup straight from its prefab, without a popup manager, so that tests can reach it
// directly.
struct RankingRig : GuildViewRig {
    GuildGlobalRankingNotification* popup = nullptr;
    explicit RankingRig(const char* role = "Lead") {
        StartInGuild(OwnGuild(role));
        platform::SceneObject* made =
            graph.Instantiate("Prefabs/UI/Notifications/GuildGlobalRankingNotification", &root);
        // GoogleTest's ASSERT macros return from the function and cannot be used in a constructor.
        // Throwing fails the test before the null pointer is used.
        if (made == nullptr) {
            throw std::logic_error("no ranking popup template");
        }
        // Activating the popup sets off the first page request, which the tests expect to find
        // open.
        made->SetActive(true);
        popup = made->GetComponent<GuildGlobalRankingNotification>();
    }
    // Gives "-" for a row that shows no rank, so a comparison fails readably instead of
    // dereferencing null.
    std::string FirstRowName() const { return popup->_rows[0]->Rank() ? popup->_rows[0]->Rank()->Name : "-"; }
};

TEST(GuildRankingViewsTest, PagesComeFromTheServerOrTheKeptRanking) {
    RankingRig rig;
    // The parameters and page limits below are worked out for ten rows, so the test stops if the
    // prefab has another number.
    ASSERT_EQ(rig.popup->PageSize(), 10);
    ASSERT_TRUE(rig.popup->Fetching());
    EXPECT_EQ(rig.remote.Params("getGlobalGuildRankingPage").back(), json::array({1, 10}));
    rig.remote.Reply("getGlobalGuildRankingPage", Ranks(1, 10));
    EXPECT_FALSE(rig.popup->Fetching());
    EXPECT_EQ(rig.FirstRowName(), "G1");
    EXPECT_TRUE(rig.popup->_rows[0]->_rankIcon->Owner().ActiveSelf()) << "rank 1 has its medal";
    EXPECT_TRUE(rig.popup->MayShowNext());
    EXPECT_FALSE(rig.popup->MayShowPrevious());

    rig.popup->NextPage();
    EXPECT_EQ(rig.remote.Params("getGlobalGuildRankingPage").back(), json::array({11, 10}));
    rig.popup->NextPage(); // ignored while fetching
    EXPECT_EQ(rig.Count("getGlobalGuildRankingPage"), 2u);
    // Eight entries leave the second page two short of full, which tells the popup that no further
    // page follows.
    rig.remote.Reply("getGlobalGuildRankingPage", Ranks(11, 18));
    EXPECT_EQ(rig.popup->PageIndex(), 1);
    EXPECT_EQ(rig.FirstRowName(), "G11");
    EXPECT_FALSE(rig.popup->MayShowNext()) << "8 entries on the second page";

    rig.popup->PreviousPage();
    // Ranks 1 and 10 are both held, so going back needs no third request.
    EXPECT_EQ(rig.Count("getGlobalGuildRankingPage"), 2u) << "the first page is kept";
    EXPECT_EQ(rig.FirstRowName(), "G1");
}

TEST(GuildRankingViewsTest, ShownByThePopupManagerItAsksForTheFirstPageOnce) {
    GuildViewRig rig;
    rig.StartInGuild(GuildViewRig::OwnGuild("Lead"));
    // The manager has to be in the scene before the message is published, or nothing would be
    // there to open the popup.
    auto& manager = rig.graph.CreateObject("PopupCanvas").AddComponent<ui::PopupManager>();
    auto data = std::make_shared<kernel::StandardNotificationData>(
        kernel::NotificationConfig("StandardNotificationData", {}), "ranking", "", true, "",
        kernel::PopupPriority::PRIORITY_STANDARD, false);
    rig.bus.Publish(kernel::ShowPopupMessage(rig.sender, "GuildGlobalRankingNotification", std::move(data),
                                             kernel::ShowPopupOptions{0.0f, true, false}));
    rig.Advance(0.1f);
    ASSERT_TRUE(manager.CheckIfPopupOfTypeIsOpen("GuildGlobalRankingNotification"));
    // Comparing the whole list, not just its last entry, shows that exactly one request went out.
    EXPECT_EQ(rig.remote.Params("getGlobalGuildRankingPage"), std::vector<json>{json::array({1, 10})});
}

TEST(GuildRankingViewsTest, AFailedPageStopsTheWaitingAndOffersARetry) {
    RankingRig rig;
    rig.remote.Fail("getGlobalGuildRankingPage", "down");
    EXPECT_FALSE(rig.popup->Fetching());
    EXPECT_FALSE(rig.popup->_waitingForServer->ActiveSelf());
    ASSERT_TRUE(rig.popup->_retryButton->Owner().ActiveSelf());
    rig.popup->Retry();
    // The retry asks for the page that failed, again from rank 1.
    EXPECT_EQ(rig.remote.Params("getGlobalGuildRankingPage").back(), json::array({1, 10}));
    rig.remote.Reply("getGlobalGuildRankingPage", Ranks(1, 3));
    EXPECT_FALSE(rig.popup->_retryButton->Owner().ActiveSelf());
    EXPECT_EQ(rig.FirstRowName(), "G1");
}

TEST(GuildRankingViewsTest, NoOwnRankButtonWithoutAGuild) {
    // RankingRig always starts in a guild, so the popup is built by hand here after the server has
    // answered that there is none.
    GuildViewRig rig;
    rig.Start();
    rig.remote.Reply("getGuild", nullptr);
    platform::SceneObject* made =
        rig.graph.Instantiate("Prefabs/UI/Notifications/GuildGlobalRankingNotification", &rig.root);
    ASSERT_NE(made, nullptr);
    made->SetActive(true);
    auto* popup = made->GetComponent<GuildGlobalRankingNotification>();
    EXPECT_FALSE(popup->_ownRankButton->Owner().ActiveSelf());
}

TEST(GuildNavBarTest, InvitesOnlyForCoLeadsAndTheActiveTabOpensNothing) {
    for (const char* role : {"Member", "CoLead"}) {
        GuildViewRig rig;
        rig.StartInGuild(GuildViewRig::OwnGuild(role));
        GuildInvitesWindow& window = rig.Open<GuildInvitesWindow>("GuildInvitesWindow");
        platform::SceneObject* invites = window.Owner().FindChild("NavBar/Invites");
        // The tab exists for both roles and is merely inactive for a plain member, so finding it
        // must succeed in either case.
        ASSERT_NE(invites, nullptr);
        EXPECT_EQ(invites->ActiveSelf(), std::string(role) == "CoLead") << role;
        rig.Advance(0.5f);
        EXPECT_TRUE(window.Owner().ActiveSelf()) << role << ": the row opens nothing by itself";
        if (std::string(role) == "CoLead") {
            // The invites window's own tab: tapping it keeps the window and opens nothing, and
            // the tab stays shown as the one open.
            rig.journal.clear();
            auto* own = invites->GetComponent<platform::Toggle>();
            ASSERT_TRUE(own->IsOn());
            // The tab is on, so this turns it off as a tap would. It is expected to be on again
            // after the next step.
            own->SetIsOn(!own->IsOn());
            rig.Advance(0.1f);
            EXPECT_TRUE(rig.journal.empty());
            EXPECT_TRUE(own->IsOn());
            EXPECT_TRUE(window.Owner().ActiveSelf());
            platform::SceneObject* members = window.Owner().FindChild("NavBar/Members");
            // Another tab, in contrast, does navigate, which shows that the bar reacts and that
            // the quiet result above belongs to the active tab.
            members->GetComponent<platform::Toggle>()->SetIsOn(true);
            rig.Advance(0.1f);
            EXPECT_FALSE(window.Owner().ActiveSelf()) << "another tab closes the window";
        }
    }
}

} // namespace
} // namespace mirelon::social
