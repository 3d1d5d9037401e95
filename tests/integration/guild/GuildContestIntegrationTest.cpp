/*
 * Lets the guild's lead enter a contest and donate for 800 coins, then checks the client's
 * balance, the server's standings and the member's rank. The fixture waits for the loading screen;
 * each test goes on to wait for the guild and the first contest news before it acts. Entering has
 * to succeed first, since the donation goes to the active contest that the refetched list brings.
 */
#include "app/GameClient.h"
#include "kernel/messages/LoadingScreenMessages.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/startup/Bootstrap.h"
#include "localserver/RpcDispatcher.h"
#include "server/wallet/Balance.h"
#include "server/wallet/Currency.h"
#include "server/wallet/IBalanceProvider.h"
#include "server/wallet/IPaymentManager.h"
#include "social/guild/GuildManager.h"
#include "social/guild/IGuildManager.h"
#include "social/guild/contests/GuildContestCommands.h"
#include "social/guild/contests/GuildContestManager.h"
#include "social/guild/contests/GuildContestMessages.h"
#include "support/ClientFixture.h"
#include "ui/popups/PopupMessages.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::app {
namespace {

constexpr const char* RaptorContest = "5f1a2b3c4d5e6f7a8b9c3a01";

// The client against the local server: its new player leads the fixture guild, which is in no
// contest yet.
class GuildContestIntegrationTest : public testing::ClientFixture {
protected:
    GuildContestIntegrationTest() {
        pace.pause = std::chrono::microseconds(200);
        StartClient();
        tokens.push_back(
            Bus().Subscribe<kernel::LoadingScreenHiddenMessage>([this](const auto&) { hidden = true; }));
        tokens.push_back(Bus().Subscribe<social::GuildContestReceivedMessage>(
            [this](const social::GuildContestReceivedMessage& m) { current = m.Contests().size(); }));
        EXPECT_TRUE(StepUntil([&] { return hidden; }));
        guilds = dynamic_cast<social::GuildManager*>(
            client->Root().Services().GetService<social::IGuildManager>());
    }
    // Needs guilds to be set, which the tests assert first. The cast is to a reference, so a
    // manager of another type throws std::bad_cast instead of giving null.
    social::GuildContestManager& Contests() {
        return dynamic_cast<social::GuildContestManager&>(guilds->GetContestManager());
    }

    social::GuildManager* guilds = nullptr;
    std::vector<kernel::MessageSubscriptionToken> tokens;
    bool hidden = false;
    // Empty until a contest list has arrived, which keeps no news apart from news of zero
    // contests. Tests reset it before entering a contest, so they wait for the next list and do
    // not accept the last one.
    std::optional<std::size_t> current;
};

TEST_F(GuildContestIntegrationTest, TheLeadEntersTheGuildAndDonatesABoughtAnimal) {
    ASSERT_NE(guilds, nullptr);
    ASSERT_TRUE(StepUntil([&] { return guilds->Guild() != nullptr && guilds->UserMember() != nullptr; }));
    ASSERT_TRUE(StepUntil([&] { return current.has_value(); })) << "the first news asks for the contests";
    EXPECT_EQ(*current, 0u);

    current.reset();
    Contests().ParticipateInContest(RaptorContest);
    // An empty optional is unequal to 1, so the wait runs until a new list with exactly one
    // contest comes in.
    ASSERT_TRUE(StepUntil([&] { return current == 1u; })) << "success refetches the guild's contests";
    const auto contest = Contests().ActiveGuildContests().front();
    EXPECT_EQ(contest->Id().ToString(), RaptorContest);

    auto* balance = client->Root().Services().GetService<server::IBalanceProvider>();
    auto* payments = client->Root().Services().GetService<server::IPaymentManager>();
    ASSERT_TRUE(balance != nullptr && payments != nullptr);
    const std::int64_t coins = balance->Balance().GetBalance(server::Currency::Default);
    auto donation = std::make_shared<social::DonateToContestCommand>(
        Contests(), contest, std::map<std::string, std::int32_t>{},
        server::VOPrice(800, server::Currency::Default), 1);
    payments->ExecuteRequest(*donation);
    // No frame is stepped after ExecuteRequest: the client takes the 800 at once, without waiting
    // for the server.
    EXPECT_EQ(balance->Balance().GetBalance(server::Currency::Default), coins - 800);
    nlohmann::json standing;
    ASSERT_TRUE(StepUntil([&] {
        server.Rpc().WithState([&](localserver::ServerState& state) {
            // Takes the last standing of the contest, expected to be that of the guild which just
            // entered; the guild_id check below confirms it.
            standing = state.documents["guild_contests"]["standings"][RaptorContest].back();
        });
        return standing.value("score", 0) == 1;
    })) << standing.dump();
    EXPECT_EQ(standing["guild_id"], "5f1a2b3c4d5e6f7a8b9c1a01");
    // The same sum is checked again after the server has counted the donation: a returned price or
    // a second charge would show here.
    EXPECT_EQ(balance->Balance().GetBalance(server::Currency::Default), coins - 800) << "the server agreed";
}

// The lead is 5 experience short of the third member rank (250): one card (10) raises the rank on
// the server, the member list that the donation fetches carries it, and the rank-up popup opens.
TEST_F(GuildContestIntegrationTest, ADonationReachingTheNextMemberRankOpensTheRankUpPopup) {
    ASSERT_NE(guilds, nullptr);
    ASSERT_TRUE(StepUntil([&] { return guilds->Guild() != nullptr && guilds->UserMember() != nullptr; }));
    ASSERT_TRUE(StepUntil([&] { return current.has_value(); }));
    // The client has to hold the old rank before the server's number is changed, so that the rise
    // is seen as a change.
    ASSERT_EQ(guilds->UserMember()->Level(), 2);
    server.Rpc().WithState([](localserver::ServerState& state) {
        // Set on the server alone, where member 0 is the lead. 245 + 10 = 255 passes 250, so the
        // rank goes from 2 to 3.
        state.documents["guilds"]["5f1a2b3c4d5e6f7a8b9c1a01"]["guild_members"][0]["current_xp"] = 245;
    });
    std::vector<std::string> opened;
    tokens.push_back(Bus().Subscribe<ui::PopupOpenedMessage>(
        [&](const ui::PopupOpenedMessage& m) { opened.push_back(m.PopupType); }));

    current.reset();
    Contests().ParticipateInContest(RaptorContest);
    ASSERT_TRUE(StepUntil([&] { return current == 1u; }));
    auto* payments = client->Root().Services().GetService<server::IPaymentManager>();
    ASSERT_NE(payments, nullptr);
    auto donation = std::make_shared<social::DonateToContestCommand>(
        Contests(), Contests().ActiveGuildContests().front(), std::map<std::string, std::int32_t>{},
        server::VOPrice(800, server::Currency::Default), 1);
    payments->ExecuteRequest(*donation);
    ASSERT_TRUE(StepUntil([&] { return guilds->UserMember()->Level() == 3; }));
    EXPECT_EQ(guilds->UserMember()->XP(), 255);
    // The popup may open some frames after the level has changed, and other popups may be recorded
    // too, so the list is searched until the name turns up.
    ASSERT_TRUE(StepUntil([&] {
        return std::find(opened.begin(), opened.end(), "GuildMemberLevelUpNotification") != opened.end();
    }));
}

} // namespace
} // namespace mirelon::app
