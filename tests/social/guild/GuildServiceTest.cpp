/*
 * Checks the JSON that GuildService puts on the wire and how its answers come back, with a
 * RecordingRemote in place of the server. A call on service leaves a request in remote.sent, where
 * the body can be compared field by field. Reply and Fail then play the server's side, by method
 * name, and the subscribers of the matching event record what reaches them. The fixture is built
 * anew for each test, so no request or subscription carries over.
 */
#include "social/guild/GuildService.h"

#include "support/RecordingRemote.h"

#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::social {
namespace {

using nlohmann::json;

class GuildServiceTest : public ::testing::Test {
protected:
    // Declared before service because members are built in declaration order and service is
    // constructed from it.
    testing::RecordingRemote remote;
    GuildService service{remote};
};

// Each operation goes to "guild" under its wire name with its parameters in order.
TEST_F(GuildServiceTest, OperationsSendPositionalParameters) {
    // One row of the table: send makes the call, method is the expected wire name and params the
    // exact positional array.
    struct Case {
        std::function<void(GuildService&)> send;
        const char* method;
        json params;
    };
    // The wire name can differ from the C++ name, so both are spelled out: DeleteInvite travels as
    // removeInvite and GetGlobalRankingPage as getGlobalGuildRankingPage.
    const Case cases[] = {
        {[](GuildService& s) { s.GetGuild(); }, "getGuild", json::array()},
        {[](GuildService& s) { s.SetDescriptionAndLanguage("Ferns", "DE"); }, "setDescriptionAndLanguage",
         json::array({"Ferns", "DE"})},
        {[](GuildService& s) { s.GetGuildSuggestions("rang", "EN", 1, 0, true, false, 20, 10); },
         "getGuildSuggestions", json::array({"rang", "EN", 1, 0, true, false, 20, 10})},
        {[](GuildService& s) { s.ChangeMemberRole("m2", GuildMemberRole::CoLead); }, "changeMemberRole",
         json::array({"m2", "CoLead"})},
        {[](GuildService& s) { s.DeleteInvite("i1"); }, "removeInvite", json::array({"i1"})},
        {[](GuildService& s) {
             // The list of ids is a single argument, so params is [["i1","i2"]] with one element,
             // not two.
             s.GetDataForGuildInvites({"i1", "i2"});
         },
         "getDataForGuildInvites", json::array({json::array({"i1", "i2"})})},
        {[](GuildService& s) {
             s.GetGuildHistory("g1", std::vector<std::string>{"created"}, 1767000000, 15);
         },
         "getGuildHistory", json::array({"g1", json::array({"created"}), 1767000000, 15})},
        {[](GuildService& s) { s.GetGlobalRankingPage(1, 20); }, "getGlobalGuildRankingPage",
         json::array({1, 20})},
        {[](GuildService& s) { s.GetGlobalRankingPageForUsersGuild(20); }, "getGlobalGuildRankingPageForUser",
         json::array({20})},
        {[](GuildService& s) { s.SendUserNotification("g1", "hello", 0); }, "sendUserNotification",
         json::array({"g1", "hello", 0})},
    };
    for (const Case& c : cases) {
        // Emptied for each row, so that the count below covers this call alone and index 0 is its
        // request.
        remote.sent.clear();
        c.send(service);
        // A fatal check, since sent[0] must exist before the next lines read it.
        ASSERT_EQ(remote.sent.size(), 1u) << c.method;
        EXPECT_EQ(remote.sent[0].body["source"], "guild") << c.method;
        EXPECT_EQ(remote.sent[0].body["method"], c.method);
        EXPECT_EQ(remote.sent[0].body["params"], c.params) << c.method;
    }
    // JSON equality takes 1 and 1.0 as equal, so the table can't prove the number types. This
    // second call uses 0 and 1 beside false and true and checks that positions 2 and 3 are
    // integers and 4 and 5 are booleans.
    remote.sent.clear();
    service.GetGuildSuggestions("", "", 0, 1, false, true, 0, 10);
    const json params = remote.sent.at(0).body["params"];
    ASSERT_EQ(params.size(), 8u);
    EXPECT_TRUE(params[2].is_number_integer() && params[3].is_number_integer());
    EXPECT_TRUE(params[4].is_boolean() && params[5].is_boolean());
}

// Answers are matched to the event, not to the caller: two requests and two replies give each of
// the two subscribers both results, in the order of the replies.
TEST_F(GuildServiceTest, EveryAnswerReachesEverySubscriberWhoeverSentIt) {
    std::vector<std::string> first, second;
    // The vectors captured by reference are declared ahead of the handles a and b, so they outlive
    // them.
    auto a = service.getGuild.OnComplete(
        [&](const std::optional<VOGuild>& guild) { first.push_back(guild ? guild->Name() : "none"); });
    auto b = service.getGuild.OnComplete(
        [&](const std::optional<VOGuild>& guild) { second.push_back(guild ? guild->Name() : "none"); });
    service.GetGuild(); // the manager's request
    service.GetGuild(); // another caller's
    remote.Reply("getGuild", {{"_id", "g1"}, {"name", "Rangers"}});
    // A null reply is a completed answer with an empty optional, recorded here as "none"; it
    // doesn't count as an error.
    remote.Reply("getGuild", nullptr);
    EXPECT_EQ(first, (std::vector<std::string>{"Rangers", "none"}));
    EXPECT_EQ(second, first);
}

// The counter shows that OnComplete stays silent on a failure, while OnError gets the message
// given to Fail unchanged.
TEST_F(GuildServiceTest, AFailureReachesTheErrorSubscribersOnly) {
    int completed = 0;
    std::vector<std::string> errors;
    auto done = service.getGuildTemplates.OnComplete([&](const GetGuildTemplatesResponse&) { ++completed; });
    auto failed =
        service.getGuildTemplates.OnError([&](const server::WebError& e) { errors.push_back(e.message); });
    service.GetGuildTemplates();
    remote.Fail("getGuildTemplates", "down");
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(errors, (std::vector<std::string>{"down"}));
}

} // namespace
} // namespace mirelon::social
