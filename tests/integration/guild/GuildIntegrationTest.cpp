/*
 * Plays through guild membership against the local server: start-up as lead, removal, founding and
 * renaming for premium, accepting an application, and donations with their rankings. The fixture
 * starts the client and waits for the loading screen; each test then waits for the guild data it
 * needs, which may arrive later. Tests write to the server's documents to set up a case, act
 * through the managers and payments, and gather answers from bus messages in variables that
 * StepUntil watches. Purchases are checked on the client's balance, and those of founding and
 * renaming on the server's as well.
 */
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
#include "server/wallet/Balance.h"
#include "server/wallet/Currency.h"
#include "server/wallet/IBalanceProvider.h"
#include "server/wallet/IPaymentManager.h"
#include "social/guild/GuildBaseWindow.h"
#include "social/guild/GuildCreationCommands.h"
#include "social/guild/GuildHelpers.h"
#include "social/guild/GuildManager.h"
#include "social/guild/GuildMessages.h"
#include "social/guild/GuildService.h"
#include "social/guild/IGuildManager.h"
#include "support/ClientFixture.h"
#include "ui/windows/Navigator.h"
#include "ui/windows/WindowMessages.h"

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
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
        // Listening starts before StartClient, so lines logged during start-up are kept. Calling
        // rfind with position 0 tests for the prefix without searching the rest of the text.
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
    // Declared after guildLines and so destroyed before it, as the listener writes into that list.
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

    // The order matters: the class is registered under the name that the template's JSON uses, the
    // template is added before the navigator is given its path, and the window is asked for last.
    platform::RegisterComponent<GuildProbeWindow>(client->Graph().Components(), "GuildProbeWindow");
    // The template starts inactive, so the wait below passes once navigation has really shown the
    // window.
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
        // The first member is the fixture's lead, the client's own player. This changes the
        // server's document alone, so the client has to learn of it from a reply.
        auto& members = state.documents["guilds"][GuildId]["guild_members"];
        members.erase(members.begin());
    });
    // A changed copy of the pace, used for this wait alone. The frame length of 0.5 and the limit
    // of 60 seconds leave room for the next simulation reply, from which the client learns that it
    // has no guild.
    testing::Pace slow = pace;
    slow.frame = 0.5f;
    slow.limit = std::chrono::seconds(60);
    ASSERT_TRUE(StepUntil([&] { return guilds->Guild() == nullptr; }, slow));
    // Checked without another step: the window has to be closed by the time the guild reads as
    // null.
    EXPECT_NE(std::find(closed.begin(), closed.end(), "GuildProbeWindow"), closed.end());
    EXPECT_FALSE(guilds->CanHandleInvites());
}

// The new player outside every guild founds one for premium, renames it once and takes in an
// applicant, against the server's own checks.
TEST_F(GuildIntegrationTest, AGuildFoundedForPremiumIsRenamedAndAcceptsAnApplication) {
    ASSERT_TRUE(StepUntil([&] { return guilds->Guild() != nullptr; }));
    // Start again outside the fixture guild, with premium for both purchases.
    client.reset();
    // The flag is still true from the first client; without this reset the wait below would end at
    // once. The old tokens go too, as they belong to the destroyed client's subscriptions.
    hidden = false;
    tokens.clear();
    // Done while no client runs, so the new one loads a player who has no guild and holds 100
    // premium.
    server.Rpc().WithState([](localserver::ServerState& state) {
        auto& members = state.documents["guilds"][GuildId]["guild_members"];
        members.erase(members.begin());
        for (auto& [id, account] : state.documents["accounts"].items()) {
            account["record"]["balance"]["balance_premium"] = 100;
        }
    });
    StartClient();
    tokens.push_back(
        Bus().Subscribe<kernel::LoadingScreenHiddenMessage>([this](const auto&) { hidden = true; }));
    ASSERT_TRUE(StepUntil([&] { return hidden; }));
    // Looked up again, since the earlier pointer came from the client that was destroyed.
    guilds = client->Root().Services().GetService<social::IGuildManager>();
    auto* manager = dynamic_cast<social::GuildManager*>(guilds);
    auto* payments = client->Root().Services().GetService<server::IPaymentManager>();
    ASSERT_TRUE(manager != nullptr && payments != nullptr);
    // Two things have to be ready before a founding is requested: the manager itself and the buy
    // option for the premium price.
    ASSERT_TRUE(StepUntil([&] {
        return manager->IsInitialized() && payments->GetBuyOption("create_guild_price_premium").has_value();
    }));
    EXPECT_EQ(guilds->Guild(), nullptr);

    // A name another guild holds is refused, and the price comes back in premium.
    auto* wallet = client->Root().Services().GetService<server::IBalanceProvider>();
    std::vector<std::string> refusals;
    tokens.push_back(Bus().Subscribe<social::GuildCreationFailedMessage>(
        [&](const social::GuildCreationFailedMessage& m) { refusals.push_back(m.Reason()); }));
    // Read before the refused purchase; the same balance afterwards shows that the whole price
    // came back.
    const auto premium = wallet->Balance().GetBalance(server::Currency::Premium);
    auto taken = std::make_shared<social::CreateGuildRequest>(*manager, "Raptor Rangers", "EN",
                                                              server::Currency::Premium, *payments);
    payments->ExecuteRequest(*taken);
    ASSERT_TRUE(StepUntil([&] { return !refusals.empty(); }));
    EXPECT_EQ(refusals, (std::vector<std::string>{"name_taken"}));
    EXPECT_EQ(wallet->Balance().GetBalance(server::Currency::Premium), premium);
    EXPECT_EQ(guilds->Guild(), nullptr);

    bool waited = false;
    tokens.push_back(Bus().Subscribe<social::GuildWaitingForServerMessage>(
        [&](const social::GuildWaitingForServerMessage&) { waited = true; }));
    auto request = std::make_shared<social::CreateGuildRequest>(*manager, "Wanderers", "EN",
                                                                server::Currency::Premium, *payments);
    payments->ExecuteRequest(*request);
    ASSERT_TRUE(StepUntil([&] { return waited; }));
    ASSERT_NE(guilds->Guild(), nullptr);
    // The client already holds a guild at this point. Its id is noted and a fetch is made, to see
    // whether the server's guild bears the same one.
    const std::string founded = guilds->Guild()->Id().ToString();
    manager->Service().GetGuild();
    ASSERT_TRUE(StepUntil([&] {
        // A guild alone is not enough here, as there was one before the fetch; the member list and
        // the player's own member have to be filled too.
        return guilds->Guild() != nullptr && guilds->Guild()->Members().size() == 1 &&
               guilds->UserMember() != nullptr;
    }));
    EXPECT_EQ(guilds->Guild()->Id().ToString(), founded) << "the next getGuild holds the founded guild";
    EXPECT_EQ(guilds->UserMember()->Role(), social::GuildMemberRole::Lead);

    // Has no value until the answer comes, so a failed rename and a missing answer can be told
    // apart.
    std::optional<bool> renamed;
    EXPECT_EQ(social::RenameGuild(*guilds, *payments, "Wayfarers",
                                  [&](bool success, const std::string&) { renamed = success; }),
              social::GuildRenameOutcome::Sent);
    // The popup's OK tapped again before the answer came: nothing more is paid or sent.
    int secondAnswers = 0;
    social::RenameGuild(*guilds, *payments, "Wayfarers", [&](bool, const std::string&) { ++secondAnswers; });
    // 100 - 50 - 20 = 30 covers the founding and one rename. The second call has already been
    // made, so a second charge would show as a smaller balance.
    EXPECT_EQ(wallet->Balance().GetBalance(server::Currency::Premium), 100 - 50 - 20);
    ASSERT_TRUE(StepUntil([&] { return renamed.has_value(); }));
    EXPECT_TRUE(*renamed);
    EXPECT_EQ(secondAnswers, 0);
    EXPECT_EQ(guilds->Guild()->Name(), "Wayfarers");
    // By now the guild bears this name, so the same call gives Unchanged and no callback is
    // needed.
    EXPECT_EQ(social::RenameGuild(*guilds, *payments, "Wayfarers", {}),
              social::GuildRenameOutcome::Unchanged);
    server.Rpc().WithState([&](localserver::ServerState& state) {
        EXPECT_EQ(state.documents["guilds"][founded]["name"], "Wayfarers");
        for (auto& [id, account] : state.documents["accounts"].items()) {
            EXPECT_EQ(account["record"]["balance"]["balance_premium"], 100 - 50 - 20) << "each paid once";
        }
    });

    // Wanderer, a fixture player, applies; the lead accepts.
    server.Rpc().WithState([](localserver::ServerState& state) {
        state.documents["guild_invites"]["5f1a2b3c4d5e6f7a8b9c3c01"] = {
            {"_id", "5f1a2b3c4d5e6f7a8b9c3c01"},
            {"guild_id", ""},
            {"user_id", "5f1a2b3c4d5e6f7a8b9c0f03"},
            {"created", 1767000000},
            {"from_guild", false},
            {"message", "hello"}};
    });
    server.Rpc().WithState([&](localserver::ServerState& state) {
        // The id is known only since the founding, so it is filled into the application here.
        state.documents["guild_invites"]["5f1a2b3c4d5e6f7a8b9c3c01"]["guild_id"] = founded;
    });
    bool listed = false;
    tokens.push_back(Bus().Subscribe<social::AllGuildInvitesReceivedMessage>(
        [&](const social::AllGuildInvitesReceivedMessage&) { listed = true; }));
    auto& invites = guilds->GetInviteManager();
    invites.GetAllInvitesForGuild(true);
    ASSERT_TRUE(StepUntil([&] { return listed && !invites.GuildInvites().empty(); }));
    ASSERT_EQ(invites.GuildInvites().size(), 1u);
    // The stored application holds a user_id and no name, so the name has to be looked up from
    // that id.
    EXPECT_EQ(invites.GuildInvites()[0].Username, "Wanderer");
    invites.AcceptInvite("5f1a2b3c4d5e6f7a8b9c3c01");
    ASSERT_TRUE(StepUntil([&] {
        bool joined = false;
        server.Rpc().WithState([&](localserver::ServerState& state) {
            // The founder and the applicant make 2. The wait ends when the server has the new
            // member and the client's list no longer shows the application.
            joined = state.documents["guilds"][founded]["guild_members"].size() == 2;
        });
        return joined && invites.GuildInvites().empty();
    }));
}

// The fixture lead starts a project and gives coins to it and premium to a premium project; both
// rankings show the gifts.
TEST_F(GuildIntegrationTest, TheLeadStartsAProjectDonatesAndBothRankingsShowIt) {
    auto* manager = dynamic_cast<social::GuildManager*>(guilds);
    ASSERT_NE(manager, nullptr);
    auto& donations = guilds->GetDonationManager();
    ASSERT_TRUE(StepUntil([&] {
        return guilds->UserMember() != nullptr &&
               donations.GetDonationTemplate("donation_fountain_1") != nullptr;
    }));
    std::vector<std::string> started;
    std::vector<std::string> donated;
    std::vector<social::GuildDonationRankingEntry> overall;
    std::vector<social::GuildDonationRankingEntry> perProject;
    tokens.push_back(
        Bus().Subscribe<social::DonationStartedMessage>([&](const social::DonationStartedMessage& m) {
            started.push_back(m.DonationId() + ":" + m.Result());
        }));
    tokens.push_back(
        Bus().Subscribe<social::DonationDonatedMessage>([&](const social::DonationDonatedMessage& m) {
            // A success is recorded as its amount alone and a failure with its reason, for example
            // 800 failed exceeds_price, so one comparison covers amount and outcome.
            donated.push_back(std::to_string(m.Amount()) + (m.Failed() ? " failed " + m.FailedReason() : ""));
        }));
    // Each message replaces the entries, so the variable holds the latest ranking and not a sum of
    // several.
    tokens.push_back(Bus().Subscribe<social::DonationRankingChangedMessage>(
        [&](const social::DonationRankingChangedMessage& m) { overall = m.Entries(); }));
    tokens.push_back(Bus().Subscribe<social::DonationRankingForDonationChangedMessage>(
        [&](const social::DonationRankingForDonationChangedMessage& m) { perProject = m.Entries(); }));

    for (const char* id : {"donation_fountain_1", "donation_stickers_1"}) {
        donations.StartDonation(*donations.GetDonationTemplate(id));
    }
    // Both starts are answered before the refresh, or the fetched list could lack a project.
    ASSERT_TRUE(StepUntil([&] { return started.size() == 2; }));
    donations.RefreshDonations();
    ASSERT_TRUE(StepUntil([&] {
        return donations.GetActiveDonations().has_value() && donations.GetActiveDonations()->size() == 2;
    }));
    // A copy, so the loop and the later lookups keep steady entries whatever happens to the
    // manager's list.
    const auto projects = *donations.GetActiveDonations();
    for (const social::VOGuildDonation& project : projects) {
        donations.Donate(project, project.TemplateId == "donation_fountain_1" ? 300 : 10);
    }
    ASSERT_TRUE(StepUntil([&] { return donated.size() == 2; }));
    // The two answers may come in either order. The sorting is by text, which puts 10 before 300.
    std::sort(donated.begin(), donated.end());
    EXPECT_EQ(donated, (std::vector<std::string>{"10", "300"}));
    // A gift beyond what the project lacks is refused; its price comes back.
    auto* wallet = client->Root().Services().GetService<server::IBalanceProvider>();
    ASSERT_NE(wallet, nullptr);
    // Taken after the 300 have been paid, so an equal balance later means that the 800 came back
    // in full.
    const auto coins = wallet->Balance().GetBalance(server::Currency::Default);
    const auto fountain =
        std::find_if(projects.begin(), projects.end(),
                     [](const social::VOGuildDonation& p) { return p.TemplateId == "donation_fountain_1"; });
    // 300 are already given; another 800 is more than the project still lacks.
    donations.Donate(*fountain, 800);
    ASSERT_TRUE(StepUntil([&] { return donated.size() == 3; }));
    EXPECT_EQ(donated.back(), "800 failed exceeds_price");
    EXPECT_EQ(wallet->Balance().GetBalance(server::Currency::Default), coins);

    donations.RefreshRanking();
    donations.RefreshRankingForDonation(projects[0].Id.ToString());
    // The same player stands in the overall ranking once for each currency, hence 2 entries. The
    // project's own ranking comes in a separate message and is awaited as well.
    ASSERT_TRUE(StepUntil([&] { return overall.size() == 2 && !perProject.empty(); }));
    std::vector<std::string> lines;
    for (const auto& entry : overall) {
        lines.push_back(entry.Name + " " + entry.Currency + " " + std::to_string(entry.Amount));
    }
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<std::string>{"Ranger default 300", "Ranger premium 10"}));
    // Whichever project comes first in the list, it has one giver.
    EXPECT_EQ(perProject.size(), 1u);
}

} // namespace
} // namespace mirelon::app
