#include "app/GameClient.h"
#include "kernel/messages/LoadingScreenMessages.h"
#include "kernel/messages/Navigate.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/startup/Bootstrap.h"
#include "localserver/RpcDispatcher.h"
#include "park/spawning/ParkMessages.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateFields.h"
#include "social/guild/GuildBaseWindow.h"
#include "social/guild/IGuildManager.h"
#include "support/ClientFixture.h"
#include "ui/windows/Navigator.h"
#include "ui/windows/WindowMessages.h"

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::app {
namespace {

constexpr const char* GuildId = "5f1a2b3c4d5e6f7a8b9c1a01";

// A guild window as every guild window is one: it closes when the player leaves the guild.
class GuildProbeWindow : public social::GuildBaseWindow {};

// The client against the local server, whose new player is the lead of the fixture guild.
class GuildIntegrationTest : public testing::ClientFixture {
protected:
    GuildIntegrationTest() {
        pace.pause = std::chrono::microseconds(200);
        logs = platform::EngineLog::Listen([this](const platform::LogEntry& entry) {
            if (entry.text.rfind("[Guild]", 0) == 0) {
                guildLines.push_back(entry.text);
            }
        });
        StartClient();
        navigator = ui::Navigator::Instance(client->Graph());
        tokens.push_back(
            Bus().Subscribe<kernel::LoadingScreenHiddenMessage>([this](const auto&) { hidden = true; }));
        tokens.push_back(Bus().Subscribe<ui::WindowClosedMessage>(
            [this](const ui::WindowClosedMessage& m) { closed.push_back(m.WindowType()); }));
        EXPECT_TRUE(StepUntil([&] { return hidden; }));
        guilds = client->Root().Services().GetService<social::IGuildManager>();
    }

    std::vector<std::string> guildLines;
    platform::Subscription logs;
    ui::Navigator* navigator = nullptr;
    social::IGuildManager* guilds = nullptr;
    kernel::MessageSender sender{this};
    std::vector<kernel::MessageSubscriptionToken> tokens;
    std::vector<std::string> closed;
    bool hidden = false;
};

TEST_F(GuildIntegrationTest, TheLeadsStartUpLogsTheGuildAndLeavingClosesAnOpenGuildWindow) {
    ASSERT_NE(guilds, nullptr);
    ASSERT_TRUE(StepUntil([&] { return guilds->Guild() != nullptr && guilds->UserMember() != nullptr; }));
    EXPECT_EQ(guilds->Guild()->Name(), "Raptor Rangers");
    EXPECT_EQ(guilds->UserMember()->Role(), social::GuildMemberRole::Lead);
    EXPECT_TRUE(guilds->CanHandleInvites());
    EXPECT_NE(
        std::find_if(guildLines.begin(), guildLines.end(),
                     [](const std::string& l) { return l.find("\"Raptor Rangers\"") != std::string::npos; }),
        guildLines.end());

    platform::RegisterComponent<GuildProbeWindow>(client->Graph().Components(), "GuildProbeWindow");
    client->Graph().AddTemplate("Windows/GuildProbeWindow",
                                R"({"active": false, "components": [{"class": "GuildProbeWindow"}]})");
    navigator->AddWindowPrefab("Windows/GuildProbeWindow");
    Bus().Publish(kernel::Navigate(sender, "GuildProbeWindow", kernel::NavigateAction::Show, {}));
    ASSERT_TRUE(StepUntil([&] {
        for (platform::SceneObject* child : navigator->Owner().Children()) {
            if (child->GetComponent<GuildProbeWindow>() != nullptr && child->ActiveInHierarchy()) {
                return true;
            }
        }
        return false;
    }));

    // The lead is removed on the server; the next simulation reply carries no stamps.
    server.Rpc().WithState([](localserver::ServerState& state) {
        auto& members = state.documents["guilds"][GuildId]["guild_members"];
        members.erase(members.begin());
    });
    testing::Pace slow = pace;
    slow.frame = 0.5f;
    slow.limit = std::chrono::seconds(60);
    ASSERT_TRUE(StepUntil([&] { return guilds->Guild() == nullptr; }, slow));
    EXPECT_NE(std::find(closed.begin(), closed.end(), "GuildProbeWindow"), closed.end());
    EXPECT_FALSE(guilds->CanHandleInvites());
}

} // namespace
} // namespace mirelon::app
