/*
 * Walks a player without a guild through an application: the guild's info, the written message,
 * the confirmation and the window that lists his applications. The fixture changes the server's
 * guild before the client starts. The test then shows the popups itself, taking the application
 * popup's data from the request that the info popup made, and checks the stored application on the
 * server before the list reaches the window.
 */
#include "app/GameClient.h"
#include "kernel/messages/LoadingScreenMessages.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/startup/Bootstrap.h"
#include "localserver/RpcDispatcher.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Selectables.h"
#include "social/guild/IGuildManager.h"
#include "social/guild/applications/GuildApplicationNotification.h"
#include "social/guild/invites/GuildApplicantInvitesWindow.h"
#include "social/guild/overview/GuildInfoNotification.h"
#include "support/ClientFixture.h"
#include "support/PopupRequests.h"

#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::app {
namespace {

using nlohmann::json;

constexpr const char* GuildId = "5f1a2b3c4d5e6f7a8b9c1a01";
constexpr const char* PlayerId = "5f1a2b3c4d5e6f7a8b9c0d1e";

// The fixture player taken out of the fixture guild, which is searching and has room.
class GuildApplyIntegrationTest : public testing::ClientFixture {
protected:
    GuildApplyIntegrationTest() {
        pace.pause = std::chrono::microseconds(200);
        server.Rpc().WithState([](localserver::ServerState& state) {
            // This refers into the server's state, so the assignment at the end is what changes
            // the guild. It has to happen before StartClient, or the client would load the player
            // as a member.
            json& members = state.documents["guilds"][GuildId]["guild_members"];
            json kept = json::array();
            for (const json& member : members) {
                if (member.value("user_id", std::string()) != PlayerId) {
                    kept.push_back(member);
                }
            }
            // The first remaining member gets the lead's role, which needs at least one member
            // besides the player.
            kept[0]["Role"] = "Lead";
            members = kept;
        });
        StartClient();
        tokens.push_back(
            Bus().Subscribe<kernel::LoadingScreenHiddenMessage>([this](const auto&) { hidden = true; }));
        EXPECT_TRUE(StepUntil([&] { return hidden; }));
        guilds = client->Root().Services().GetService<social::IGuildManager>();
    }

    // A popup view made from its template and shown with the data, as the popup manager would.
    template <class P> P& Show(const std::string& type, std::shared_ptr<kernel::INotificationData> data) {
        // A missing template throws because the method returns a reference and has nothing to give
        // back. The data is set before Open, so the popup has it when it opens.
        platform::SceneObject* made = client->Graph().Instantiate("Prefabs/UI/Notifications/" + type);
        if (made == nullptr) {
            throw std::logic_error("no template for " + type);
        }
        auto* popup = made->GetComponent<P>();
        popup->SetData(std::move(data));
        popup->Open();
        return *popup;
    }
    // No value means that no application is stored, while an empty text means one without a
    // message. Both ids must match, so other invites in the document are passed over.
    std::optional<std::string> ServerApplication() {
        std::optional<std::string> message;
        server.Rpc().WithState([&](localserver::ServerState& state) {
            for (const json& invite : state.documents["guild_invites"]) {
                if (invite.value("user_id", std::string()) == PlayerId &&
                    invite.value("guild_id", std::string()) == GuildId) {
                    message = invite.value("message", std::string());
                }
            }
        });
        return message;
    }

    social::IGuildManager* guilds = nullptr;
    std::vector<kernel::MessageSubscriptionToken> tokens;
    bool hidden = false;
};

TEST_F(GuildApplyIntegrationTest, APlayerWithoutAGuildAppliesFromTheGuildsInfo) {
    ASSERT_EQ(guilds->Guild(), nullptr);
    mirelon::testing::PopupRequests popups(Bus());
    auto& info = Show<social::GuildInfoNotification>(
        "GuildInfoNotification",
        std::make_shared<social::GuildInfoNotificationData>(GuildId, "title", "description"));
    // The guild's details may arrive after the popup has opened, so the button is checked once
    // Info is filled.
    ASSERT_TRUE(StepUntil([&] { return info.Info().has_value(); }));
    ASSERT_TRUE(info._sendInviteButton->Owner().ActiveSelf());

    info.ApplyForGuild();
    ASSERT_EQ(popups.back().type, "GuildApplicationNotification");
    auto& application =
        Show<social::GuildApplicationNotification>("GuildApplicationNotification", popups.back().data);
    // The three leading and two trailing spaces must be gone from the text the server stores.
    application._messageField->SetText("   We water the ferns every day.  ");
    ASSERT_TRUE(application._sendButton->Interactable());
    application.SendApplication();
    // The yes button sends the application and opens the player's window, which asks for his
    // applications at once; both are on their way together and the server may take them in
    // either order. The list is held back until the application is stored.
    localserver::ScriptedReply held;
    held.stallSeconds = 15;
    // Scripted before the button is pressed, because the press is what sets off both calls.
    server.Rpc().Script("guild", "getInvitesForApplicant", held);
    mirelon::testing::ClosingPopup confirmation;
    popups.back().Press(confirmation, 0);

    ASSERT_TRUE(StepUntil([&] { return ServerApplication().has_value(); }));
    // Ends the stall, so the list is answered now that the application is stored and not after the
    // full 15 seconds.
    server.Rpc().Interrupt();
    EXPECT_EQ(*ServerApplication(), "We water the ferns every day.");
    social::GuildApplicantInvitesWindow* window = nullptr;
    ASSERT_TRUE(StepUntil([&] {
        platform::SceneObject* object =
            client->Graph().Find("UIRoot/Windows/GuildApplicantInvitesWindow", true);
        window = object != nullptr ? object->GetComponent<social::GuildApplicantInvitesWindow>() : nullptr;
        // The window can be active while its rows hold no invite, so the first row's Invite is
        // part of the condition.
        return window != nullptr && window->Owner().ActiveInHierarchy() && !window->Rows().empty() &&
               window->Rows()[0].Invite.has_value();
    }));
    EXPECT_EQ(window->Rows()[0].Invite->Data.GuildId.ToString(), GuildId);
}

} // namespace
} // namespace mirelon::app
