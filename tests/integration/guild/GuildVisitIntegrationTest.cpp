/*
 * Two tests run the client against the local server and follow guild actions from a click to their
 * result. The fixture's constructor seeds the server's documents, starts the client and steps it
 * until the loading screen has gone and the guild is loaded, so each test body begins with the
 * services ready. The tests then call windows, HUD widgets and button delegates directly, and
 * StepUntil runs frames until the client's state or the server's documents show the outcome.
 */
#include "app/GameClient.h"
#include "kernel/messages/LoadingScreenMessages.h"
#include "kernel/messages/Navigate.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/messages/StandardNotificationData.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/startup/Bootstrap.h"
#include "localserver/RpcDispatcher.h"
#include "park/instances/IInstanceManager.h"
#include "park/instances/Instance.h"
#include "park/instances/ParkSwitchedMessage.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "social/guild/GuildHelpers.h"
#include "social/guild/GuildMessages.h"
#include "social/guild/IGuildManager.h"
#include "social/guild/building/GuildBuildingModule.h"
#include "social/guild/invites/GuildHudWidgets.h"
#include "social/guild/invites/GuildInvitesWindow.h"
#include "support/ClientFixture.h"
#include "support/PopupRequests.h"
#include "ui/menus/ContextMenuViews.h"
#include "ui/windows/Navigator.h"
#include "world/entities/GameEntity.h"
#include "world/entities/IEntityManager.h"

#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::app {
namespace {

using nlohmann::json;

// Nothing here creates this guild: it has to be in the server's data already, because the
// application below names it and ServerMembers counts its members.
constexpr const char* GuildId = "5f1a2b3c4d5e6f7a8b9c1a01";
constexpr const char* ApplicantId = "5f1a2b3c4d5e6f7a8b9c0f04";
constexpr const char* ApplicationId = "5f1a2b3c4d5e6f7a8b9c3a01";

// The fixture lead with Seedling's application to the guild and Seedling's park to visit.
class GuildVisitIntegrationTest : public testing::ClientFixture {
protected:
    GuildVisitIntegrationTest() {
        pace.pause = std::chrono::microseconds(200);
        // The documents are written before StartClient, so that the client finds the applicant and
        // the application from its first read on.
        server.Rpc().WithState([](localserver::ServerState& state) {
            state.documents["guild_players"][ApplicantId] = {
                {"username", "Seedling"}, {"level", 6}, {"zoo_level", 2}, {"support_id", "SUP-2004"}};
            // The park is copied from the first visitable player, so there must be at least one.
            // It is taken before Seedling's own entry is added, which could otherwise come first
            // and have no park to give.
            json park = state.documents["visitable_players"].begin().value()["park"];
            state.documents["visitable_players"][ApplicantId] = {{"username", "Seedling"}, {"park", park}};
            state.documents["guild_invites"][ApplicationId] = {
                {"_id", ApplicationId},  {"guild_id", GuildId}, {"user_id", ApplicantId},
                {"created", 1767100000}, {"from_guild", false}, {"message", "ferns"}};
        });
        StartClient();
        // The subscription has to stand before StepUntil runs the frames that bring the message,
        // or hidden would stay false.
        tokens.push_back(
            Bus().Subscribe<kernel::LoadingScreenHiddenMessage>([this](const auto&) { hidden = true; }));
        // EXPECT is used because gtest's ASSERT macros return from the function, which a
        // constructor does not allow.
        EXPECT_TRUE(StepUntil([&] { return hidden; }));
        guilds = client->Root().Services().GetService<social::IGuildManager>();
        instances = client->Root().Services().GetService<park::IInstanceManager>();
        // The guild and the player's membership may still be missing when the loading screen goes.
        // The tests use Guild() without a null check, so both are awaited here.
        EXPECT_TRUE(StepUntil([&] { return guilds->Guild() != nullptr && guilds->UserMember() != nullptr; }));
    }

    template <class T> T* Find(const std::string& path) {
        platform::SceneObject* object = client->Graph().Find(path, true);
        return object != nullptr ? object->GetComponent<T>() : nullptr;
    }
    // Counts in the server's own documents, so a test can tell that an accepted applicant was
    // stored there and is not just shown by the client.
    std::size_t ServerMembers() {
        std::size_t count = 0;
        server.Rpc().WithState([&](localserver::ServerState& state) {
            count = state.documents["guilds"][GuildId]["guild_members"].size();
        });
        return count;
    }

    // Both services are borrowed from the client's container and stay null until the loading
    // screen has gone.
    social::IGuildManager* guilds = nullptr;
    park::IInstanceManager* instances = nullptr;
    kernel::MessageSender sender{this};
    std::vector<kernel::MessageSubscriptionToken> tokens;
    bool hidden = false;
};

TEST_F(GuildVisitIntegrationTest, TheLeadVisitsAnApplicantFromTheInvitesWindowAndAcceptsThere) {
    ASSERT_EQ(guilds->Guild()->Members().size(), 3u);
    mirelon::testing::PopupRequests popups(Bus());
    guilds->ShowInvitesWindow();
    social::GuildInvitesWindow* window = nullptr;
    // The seeded application is expected to be the only one, so a single row means the list has
    // arrived and row 0 is Seedling's.
    ASSERT_TRUE(StepUntil([&] {
        window = Find<social::GuildInvitesWindow>("UIRoot/Windows/GuildInvitesWindow");
        return window != nullptr && window->Owner().ActiveInHierarchy() && window->Rows().size() == 1;
    }));
    EXPECT_EQ(window->Rows()[0].Username, "Seedling");

    window->VisitApplicant(window->Rows()[0]);
    auto* hud = Find<social::HUDWidgetApplicant>("UIRoot/HUD/Applicant");
    ASSERT_NE(hud, nullptr);
    // The foreign park, the visible widget and its invite are awaited together; the last also
    // guards the dereference of Invite() below.
    ASSERT_TRUE(
        StepUntil([&] { return !instances->IsOwn() && hud->Owner().ActiveInHierarchy() && hud->Invite(); }));
    EXPECT_EQ(hud->Invite()->Data.Id.ToString(), ApplicationId);

    hud->AcceptInvite();
    // No frame runs between the accept and this check, so the popup has to be requested within the
    // call itself.
    ASSERT_FALSE(popups.empty());
    mirelon::testing::ClosingPopup view;
    popups.back().Press(view, 0);
    // Home again, where the invites window opens once more and the guild has one more member.
    ASSERT_TRUE(
        StepUntil([&] { return instances->IsOwn() && !instances->Switching() && ServerMembers() == 4; }));
    // The window found before the visit is used again, so the same object has to live through both
    // changes of park.
    ASSERT_TRUE(StepUntil([&] { return window->Owner().ActiveInHierarchy() && window->Rows().empty(); }));
    // The server's count says nothing about the client's own list. That list is requested again
    // and its message awaited before the size is compared: 3 members at the start, 4 now.
    bool members = false;
    tokens.push_back(Bus().Subscribe<social::GuildMemberDataReceivedMessage>(
        [&](const social::GuildMemberDataReceivedMessage&) { members = true; }));
    guilds->GetMemberManager().RefreshMemberList();
    ASSERT_TRUE(StepUntil([&] { return members; }));
    EXPECT_EQ(guilds->Guild()->Members().size(), 4u);
}

TEST_F(GuildVisitIntegrationTest, TheGuildBuildingsMenuOpensTheOverviewAndLoadsTheRanking) {
    world::GameEntityPtr building =
        instances->Own().EntityManager().GetGameEntityWithId("000000005f00000000000092");
    ASSERT_NE(building, nullptr);
    auto* module = building->GetModule<social::GuildBuildingModule>();
    ASSERT_NE(module, nullptr) << "the guild building carries the guild's module";
    std::vector<std::string> labels;
    for (const auto& button : module->GetContextMenuButtonConfigs()) {
        labels.push_back(button.Label);
    }
    // The order matters as much as the labels, since the clicks below pick buttons by position: 0
    // is guild_window and 2 is guild_ranking.
    EXPECT_EQ(labels, (std::vector<std::string>{"guild_window", "guild_search", "guild_ranking",
                                                "guild_contest_history"}));

    std::vector<std::string> windows;
    tokens.push_back(Bus().Subscribe<kernel::Navigate>(
        [&](const kernel::Navigate& m) { windows.push_back(m.WindowType); }));
    bool ranked = false;
    // Once an answer that is not cached has set ranked, a later cached one cannot clear it.
    tokens.push_back(Bus().Subscribe<social::GlobalGuildRankingReceivedMessage>(
        [&](const social::GlobalGuildRankingReceivedMessage& m) { ranked = ranked || !m.CachedData(); }));
    // A click delegate takes the button that was tapped, so one is made on an object of its own.
    auto& tapped = client->Graph().CreateObject("Tapped").AddComponent<ui::ContextMenuButton>();
    auto buttons = module->GetContextMenuButtonConfigs();
    buttons[0].ClickDelegate(tapped);
    EXPECT_EQ(windows, std::vector<std::string>{"GuildOverviewWindow"});
    // Created after the first click, so the single popup counted below can only come from the
    // ranking button.
    mirelon::testing::PopupRequests popups(Bus());
    buttons[2].ClickDelegate(tapped);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups.back().type, "GuildGlobalRankingNotification");
    // The popup may wait behind the start-up's popups; its first page is what it asks for.
    guilds->GetRankingManager().GetGlobalRankingPage(1, 10);
    ASSERT_TRUE(StepUntil([&] { return ranked; }));
    const auto& ranking = guilds->GetRankingManager().GlobalRanking();
    ASSERT_FALSE(ranking.empty());
    EXPECT_EQ(ranking.front().Rank, 1);
    EXPECT_EQ(ranking.front().Name, "Raptor Rangers") << "the only fixture guild";
}

} // namespace
} // namespace mirelon::app
