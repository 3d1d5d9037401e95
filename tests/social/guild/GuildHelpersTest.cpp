/*
 * Runs a real GuildManager with its real member, invite and donation managers against a remote
 * that records requests and lets a test answer them by method name. A test calls Start with a
 * guild, calls a manager or publishes simulation news, replies to the request that follows, and
 * compares requests, stored stamps, popups and the journal of bus messages. The bus, service,
 * users and store live as long as the fixture, so Start can run several times in one test and
 * replaces only the manager. The picker test at the end needs none of this and checks plain
 * arithmetic.
 */
#include "kernel/messages/PopupMessages.h"
#include "kernel/messages/WindowMessages.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/MessageBus.h"
#include "park/simulation/ParkSimulationResponse.h"
#include "platform/storage/MemoryKeyValueStore.h"
#include "server/account/AccountFakes.h"
#include "server/account/BackendNotifications.h"
#include "social/guild/GuildInviteManager.h"
#include "social/guild/GuildManager.h"
#include "social/guild/GuildMemberManager.h"
#include "social/guild/GuildMessages.h"
#include "social/guild/GuildService.h"
#include "social/guild/GuildTestFakes.h"
#include "support/PopupRequests.h"
#include "support/RecordingRemote.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::social {
namespace {

using nlohmann::json;

using testing::NoNotifications;

class Constants : public kernel::IGameConstants {
public:
    // Only the invite limit has its own value, 3, which the applicant test reaches with three own
    // applications; other keys read as 10.
    float GetNumber(std::string_view key) const override { return key == "max_guild_invites" ? 3.0f : 10.0f; }
    const std::string& GetString(std::string_view) const override { return _empty; }
    bool HasConstant(std::string_view) const override { return true; }
    bool HasStringConstant(std::string_view) const override { return false; }

private:
    // GetString returns a reference, so the text has to live in the object; a local string would
    // dangle.
    std::string _empty;
};

// The user id doubles as the user name, and the role is passed in its text form, such as "CoLead".
json Member(const char* id, const char* user, const char* role, int level) {
    return {{"_id", id}, {"user_id", user}, {"user_name", user}, {"Role", role}, {"current_level", level}};
}

// The player "u1" as member "m1" of guild "g1" beside "m2" and "m3".
json GuildWith(const char* ownRole, int ownLevel = 2) {
    // With "Lead" as ownRole the guild holds a lead, a member and a co-lead in this order, which
    // is also the order in which Roles() reports them.
    return {{"_id", "g1"},
            {"name", "Rangers"},
            {"guild_members",
             {Member("m1", "u1", ownRole, ownLevel), Member("m2", "u2", "Member", 1),
              Member("m3", "u3", "CoLead", 1)}}};
}

// Carries no user name, so an invite read from this still counts as lacking its details. The user
// id is derived from the invite id: "b" gives "user_b".
json Invite(const char* id, bool fromGuild = false) {
    return {{"invite",
             {{"_id", id},
              {"guild_id", "g1"},
              {"user_id", std::string("user_") + id},
              {"from_guild", fromGuild}}}};
}
// The name goes beside the "invite" object and not into it. Its presence is what makes
// NeedsAdditionalData() false once the invite has been read.
json GuildSide(const char* id, const char* name) {
    json invite = Invite(id);
    invite["username"] = name;
    return invite;
}

// The real guild manager with its real member and invite managers, its requests kept by the
// recording remote, its stamps in a memory store.
class GuildHelpersTest : public ::testing::Test {
protected:
    // Each handler writes one short text, so the order of messages of different types can be
    // compared as a single list.
    GuildHelpersTest() {
        tokens.push_back(bus.Subscribe<kernel::CloseCurrentPopupMessage>(
            [this](const kernel::CloseCurrentPopupMessage&) { journal.push_back("close popups"); }));
        tokens.push_back(bus.Subscribe<kernel::CloseCurrentWindowMessage>(
            [this](const kernel::CloseCurrentWindowMessage&) { journal.push_back("close windows"); }));
        tokens.push_back(bus.Subscribe<GuildMemberDeletedMessage>([this](const GuildMemberDeletedMessage& m) {
            journal.push_back("deleted " + m.MemberId().ToString());
        }));
        tokens.push_back(
            bus.Subscribe<GuildLeftMessage>([this](const GuildLeftMessage&) { journal.push_back("left"); }));
        tokens.push_back(bus.Subscribe<GuildMemberRoleChangedMessage>(
            [this](const GuildMemberRoleChangedMessage&) { journal.push_back("roles"); }));
        tokens.push_back(bus.Subscribe<AllGuildInvitesReceivedMessage>(
            [this](const AllGuildInvitesReceivedMessage&) { journal.push_back("guild invites"); }));
        tokens.push_back(bus.Subscribe<NewGuildInvitesAvailableMessage>(
            [this](const NewGuildInvitesAvailableMessage&) { journal.push_back("new invites"); }));
    }

    void Start(const json& guild) {
        // No helper factory is passed, so the manager makes its own helpers, on which the casts in
        // Members() and Invites() rely. On a repeated Start the new manager is constructed while
        // the old one still exists, and the assignment then destroys the old one.
        manager = std::make_unique<GuildManager>(
            bus, service, kernel::Later<IGuildHistory>(), notifications,
            kernel::Later<server::IUserManager>(users), kernel::Later<kernel::IGameConstants>(constants),
            kernel::Later<server::IPaymentManager>(), kernel::Later<platform::IKeyValueStore>(store));
        // Initialize sends the getGuild request that the reply answers, so it has to come first.
        // Journal and popups are cleared last to leave out what the start itself published. The
        // remote is not cleared, so after a repeated Start earlier requests are still recorded and
        // tests look at the last one or at differences in the count.
        manager->Initialize();
        remote.Reply("getGuild", guild);
        journal.clear();
        popups.clear();
    }
    // A dynamic_cast to a reference throws std::bad_cast when the helper has another type, so a
    // wrong helper ends the test at once.
    GuildMemberManager& Members() { return dynamic_cast<GuildMemberManager&>(manager->GetMemberManager()); }
    GuildInviteManager& Invites() { return dynamic_cast<GuildInviteManager&>(manager->GetInviteManager()); }
    // Publishes the block inside a simulation reply, the way stamps reach the manager. The block
    // should name the guild that is held, "g1", because another id makes the manager leave its
    // guild.
    void News(const json& news) {
        auto reply = std::make_shared<park::ParkSimulationResponse>();
        reply->GetGuildNewsResponse(news);
        bus.Publish(park::ParkBackendSimulationMessage(sender, reply, nullptr));
    }
    // Gives entries such as "m2:Member" in the guild's own order. Guild() is dereferenced
    // unchecked, so this may be called only while a guild is held.
    std::vector<std::string> Roles() const {
        std::vector<std::string> roles;
        for (const IGuildMember* member : manager->Guild()->Members()) {
            roles.push_back(member->Id().ToString() + ":" + std::string(GuildMemberRoleName(member->Role())));
        }
        return roles;
    }
    // A "+" marks an invite whose details have arrived, so "a+" is complete and "d" still waits
    // for them. The list's order is kept, because the merge test checks it.
    std::vector<std::string> HeldGuildInvites() {
        std::vector<std::string> held;
        for (const VOGuildInvite& invite : Invites().GuildInvites()) {
            held.push_back(invite.Data.Id.ToString() + (invite.NeedsAdditionalData() ? "" : "+"));
        }
        return held;
    }

    // Members are destroyed in reverse order, so the services from the bus down to the store
    // outlive the manager built on them. Keep them above it, and keep the popups below the bus
    // they are constructed with.
    kernel::MessageBus bus;
    testing::RecordingRemote remote;
    GuildService service{remote};
    NoNotifications notifications;
    testing::FakeUserManager users{json{{"_id", "u1"}, {"username", "Ana"}}};
    Constants constants;
    platform::MemoryKeyValueStore store;
    std::unique_ptr<GuildManager> manager;
    testing::PopupRequests popups{bus};
    std::vector<std::string> journal;
    // Declared after the bus and the journal, so the tokens go before the bus that issued them and
    // before the list the handlers write to.
    std::vector<kernel::MessageSubscriptionToken> tokens;
    kernel::MessageSender sender{this};
};

// Members take every later member stamp; only leads and co-leads take invite stamps.
TEST_F(GuildHelpersTest, StampsCountOnlyWhenStrictlyLater) {
    // The stored text is put under both stamp keys before the start, and the news number is sent
    // for both. The members and invites fields are the texts expected afterwards, where nullopt
    // means that the key must still be missing.
    struct Case {
        const char* role;
        std::optional<std::string> stored;
        std::int64_t news;
        const char* members;
        std::optional<std::string> invites;
        bool flagged;
    };
    // A missing stamp counts as earlier than the 100 that arrives, and so does "later", a text
    // that is no number. An equal stamp, 100 against 100, changes nothing, and an older one, 100
    // against 101, does not overwrite. In the second row the member stamp moves to 300 while the
    // invite stamp stays at 200, because a plain member takes no invite stamps.
    const Case cases[] = {
        {"Member", std::nullopt, 100, "100", std::nullopt, false},
        {"Member", "200", 300, "300", "200", false},
        {"CoLead", std::nullopt, 100, "100", "100", true},
        {"CoLead", "100", 100, "100", "100", false},
        {"CoLead", "later", 100, "100", "100", true},
        {"Lead", "100", 101, "101", "101", true},
        {"Lead", "101", 100, "101", "101", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.role) + " " + c.stored.value_or("none") + " " + std::to_string(c.news));
        // The store outlives the managers, so stamps written by the case before have to go first.
        store.DeleteAll();
        if (c.stored) {
            store.SetString("members_last_update", *c.stored);
            store.SetString("invites_last_update", *c.stored);
        }
        Start(GuildWith(c.role));
        News({{"current_guild_id", "g1"}, {"last_member_update", c.news}, {"last_invite_update", c.news}});
        EXPECT_EQ(store.GetString("members_last_update"), c.members);
        // Has is asked first, so a key that was never written is told apart from one that holds an
        // empty text.
        EXPECT_EQ(store.Has("invites_last_update") ? std::optional(store.GetString("invites_last_update"))
                                                   : std::nullopt,
                  c.invites);
        EXPECT_EQ(Invites().NewInvitesAvailable(), c.flagged);
        EXPECT_EQ(std::count(journal.begin(), journal.end(), "new invites"), c.flagged ? 1 : 0);
    }
}

TEST_F(GuildHelpersTest, AHigherRankAfterAMemberListShowsTheRankUpPopup) {
    struct Case {
        int level;
        bool rankUp;
    };
    // Each case starts again at level 2. A list with level 2 or 1 shows nothing; level 3 is a
    // rise, so the open popups are closed and one popup is shown.
    for (const Case& c : {Case{2, false}, Case{1, false}, Case{3, true}}) {
        Start(GuildWith("Member", 2));
        Members().RefreshMemberList();
        EXPECT_EQ(remote.Params("getGuildMemberData").back(), json::array({"g1"}));
        remote.Reply("getGuildMemberData", GuildWith("Member", c.level)["guild_members"]);
        EXPECT_EQ(manager->UserMember()->Level(), c.level);
        ASSERT_EQ(popups.size(), c.rankUp ? 1u : 0u) << c.level;
        EXPECT_EQ(journal, c.rankUp ? std::vector<std::string>{"close popups"} : std::vector<std::string>{});
    }
}

// Confirming sends one request, for m2 alone. The step of the former lead m1 down to co-lead is
// made locally when the answer arrives, which is why no second request may follow.
TEST_F(GuildHelpersTest, HandingOverTheLeadAsksFirstAndMakesTheFormerLeadACoLead) {
    Start(GuildWith("Lead"));
    Members().ChangeMemberRole(*Members().GetMemberByMemberId("m2"), GuildMemberRole::Lead);
    EXPECT_TRUE(remote.Params("changeMemberRole").empty()) << "nothing before the confirmation";
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].data->Title, "popup_change_guild_lead_confirmation_title");
    testing::ClosingPopup view;
    popups[0].Press(view);
    EXPECT_EQ(remote.Params("changeMemberRole"), (std::vector<json>{json::array({"m2", "Lead"})}));
    remote.Reply("changeMemberRole", {{"Role", "Lead"}, {"member_id", "m2"}});
    EXPECT_EQ(Roles(), (std::vector<std::string>{"m1:CoLead", "m2:Lead", "m3:CoLead"}));
    // The order is part of the check: popups and windows are closed before the new roles are
    // announced.
    EXPECT_EQ(journal, (std::vector<std::string>{"close popups", "close windows", "roles"}));
    EXPECT_EQ(remote.Params("changeMemberRole").size(), 1u) << "no second request";

    // An answer for a member the guild no longer holds changes nobody.
    remote.sent.clear();
    Members().ChangeMemberRole(*Members().GetMemberByMemberId("m3"), GuildMemberRole::Member);
    // The answer names m9 although m3 was asked for. The id in the answer decides, so m3 keeps its
    // role as well.
    remote.Reply("changeMemberRole", {{"Role", "Member"}, {"member_id", "m9"}});
    EXPECT_EQ(Roles(), (std::vector<std::string>{"m1:CoLead", "m2:Lead", "m3:CoLead"}));
}

// Both halves go through the same call and the same confirmation. For another member the list
// shrinks and the deletion is announced; for the player's own record m1 the whole guild is dropped
// and "left" is published in place of a deletion.
TEST_F(GuildHelpersTest, RemovingAnotherShortensTheListRemovingOneselfLeaves) {
    Start(GuildWith("Lead"));
    Members().DeleteMember(kernel::MongoId("m2"));
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].data->ImageName, "garbage_bin");
    testing::ClosingPopup view;
    popups[0].Press(view);
    remote.Reply("deleteMember", "m2");
    EXPECT_EQ(Roles(), (std::vector<std::string>{"m1:Lead", "m3:CoLead"}));
    EXPECT_EQ(journal, (std::vector<std::string>{"close windows", "deleted m2"}));

    journal.clear();
    Members().DeleteMember(kernel::MongoId("m1"));
    // The popups are not cleared between the halves, so the second confirmation is the last one in
    // the list.
    popups.back().Press(view);
    remote.Reply("deleteMember", "m1");
    EXPECT_EQ(manager->Guild(), nullptr);
    EXPECT_EQ(journal, (std::vector<std::string>{"close windows", "left"}));
}

TEST_F(GuildHelpersTest, AMemberListWithoutThePlayerCountsAsLeaving) {
    Start(GuildWith("CoLead"));
    Members().RefreshMemberList();
    // The list holds u2 alone and nobody with the player's user id u1. The guild is then dropped,
    // but unlike removing oneself this closes no window.
    remote.Reply("getGuildMemberData", json::array({Member("m2", "u2", "Lead", 1)}));
    EXPECT_EQ(manager->Guild(), nullptr);
    EXPECT_EQ(journal, (std::vector<std::string>{"left"}));
}

// The two-step merge of the guild's list.
TEST_F(GuildHelpersTest, TheGuildsListIsMergedAndItsDetailsComeLast) {
    Start(GuildWith("Lead"));
    ASSERT_EQ(remote.Params("getInvitesForGuild"), (std::vector<json>{json::array({true})}))
        << "the lead's list follows the guild, with details while it is empty";
    // Invites a and c come with names and b without, so the second request asks for b alone. The
    // answer to it also brings zz, which the first list did not hold.
    remote.Reply("getInvitesForGuild",
                 json::array({GuildSide("a", "Ann"), Invite("b"), GuildSide("c", "Cy")}));
    EXPECT_EQ(remote.Params("getDataForGuildInvites").back(), json::array({json::array({"b"})}));
    remote.Reply("getDataForGuildInvites", json::array({GuildSide("b", "Bo"), GuildSide("zz", "Gone")}));
    EXPECT_EQ(HeldGuildInvites(), (std::vector<std::string>{"a+", "c+", "b+"}))
        << "details at the end, unknown dropped";
    // The two replies together lead to a single announcement.
    EXPECT_EQ(journal, (std::vector<std::string>{"guild invites"}));

    // A held id keeps its details; new ones are appended and asked for.
    Invites().GetAllInvitesForGuild(true);
    EXPECT_EQ(remote.Params("getInvitesForGuild").back(), json::array({false}));
    // The reply's order is c, d, a, but held invites keep their own order, so a stays before c.
    // Invite b is missing from the reply and goes, and d joins at the end without details.
    remote.Reply("getInvitesForGuild", json::array({Invite("c"), Invite("d"), Invite("a")}));
    EXPECT_EQ(HeldGuildInvites(), (std::vector<std::string>{"a+", "c+", "d"}));
    EXPECT_EQ(remote.Params("getDataForGuildInvites").back(), json::array({json::array({"d"})}));

    // An empty reply empties the list without a details call.
    remote.Reply("getDataForGuildInvites", json::array());
    // The request for the details of d has been answered above, so the journal and the count taken
    // here start from a settled state.
    journal.clear();
    const auto detailCalls = remote.Params("getDataForGuildInvites").size();
    Invites().GetAllInvitesForGuild(true);
    remote.Reply("getInvitesForGuild", json::array());
    EXPECT_TRUE(HeldGuildInvites().empty());
    EXPECT_EQ(remote.Params("getDataForGuildInvites").size(), detailCalls);
    // An empty list is announced like a filled one.
    EXPECT_EQ(journal, (std::vector<std::string>{"guild invites"}));
    EXPECT_FALSE(manager->DoesGuildHaveNews());
}

TEST_F(GuildHelpersTest, ACurrentListIsServedWithoutACall) {
    // This is the stamp that the 200 further down is measured against.
    store.SetString("invites_last_update", "100");
    Start(GuildWith("CoLead"));
    remote.Reply("getInvitesForGuild", json::array());
    journal.clear();
    const auto calls = remote.Params("getInvitesForGuild").size();
    // With false, a held list that is still current is announced again without a request, even
    // when it is empty. The calls with true in the merge test each sent one.
    Invites().GetAllInvitesForGuild(false);
    EXPECT_EQ(remote.Params("getInvitesForGuild").size(), calls);
    EXPECT_EQ(journal, (std::vector<std::string>{"guild invites"}));
    // The later stamp marks the list as outdated; stamp and call together send exactly one
    // request.
    News({{"current_guild_id", "g1"}, {"last_invite_update", 200}});
    Invites().GetAllInvitesForGuild(false);
    EXPECT_EQ(remote.Params("getInvitesForGuild").size(), calls + 1) << "outdated after a later stamp";
}

TEST_F(GuildHelpersTest, NewApplicationsAreAllowedBelowTheLimitOutsideAGuild) {
    // Without a guild the manager asks for the player's own applications, and that request is
    // answered below.
    Start(json(nullptr));
    // An invite seen by the applicant carries the guild's name and language, where one seen by the
    // guild carries the user's name. The fromGuild flag separates invitations received from a
    // guild from the player's own applications.
    const auto applicant = [](const char* id, bool fromGuild) {
        json invite = Invite(id, fromGuild);
        invite["guild_name"] = "G";
        invite["language_code"] = "EN";
        return invite;
    };
    remote.Reply("getInvitesForApplicant",
                 json::array({applicant("o1", false), applicant("o2", false), applicant("r1", true),
                              applicant("r2", true), applicant("r3", true), applicant("r4", true),
                              applicant("r5", true)}));
    // Only own applications count towards the limit of 3. Two are used, and the five received
    // invitations do not matter although the total is 7.
    EXPECT_TRUE(Invites().NewInviteAllowed()) << "2 own and 5 received";
    Invites().GetAllInvitesForApplicant();
    // Three own applications reach the limit: the count has to be below 3, not equal to it.
    remote.Reply("getInvitesForApplicant",
                 json::array({applicant("o1", false), applicant("o2", false), applicant("o3", false)}));
    EXPECT_FALSE(Invites().NewInviteAllowed()) << "3 own";

    Invites().AcceptInviteSentByGuild("r1");
    const auto guildCalls = remote.Params("getGuild").size();
    remote.Reply("acceptInviteSentByGuild", {{"Result", "guild_max_members"}, {"Id", "r1"}});
    EXPECT_EQ(remote.Params("getGuild").size(), guildCalls + 1) << "also after a refusal";
    ASSERT_FALSE(popups.empty());
    // The text key is a fixed prefix with the Result of the answer appended, so a different reason
    // selects a different text.
    EXPECT_EQ(popups.back().data->Text, "guild_invite_accept_from_guild_failed_text_guild_max_members");
    remote.Reply("getGuild", GuildWith("Member"));
    EXPECT_FALSE(Invites().NewInviteAllowed()) << "in a guild";
}

TEST_F(GuildHelpersTest, AcceptingIntoAFullGuildShowsTheReasonAndRefetches) {
    Start(GuildWith("Lead"));
    remote.Reply("getInvitesForGuild", json::array({GuildSide("a", "Ann")}));
    Invites().AcceptInvite("a");
    EXPECT_EQ(remote.Params("acceptInvite").back(), json::array({"g1", "a"}));
    // Counted after accepting and before the answer, so the one extra fetch can only come from the
    // refusal.
    const auto fetches = remote.Params("getInvitesForGuild").size();
    remote.Reply("acceptInvite", {{"Result", "guild_max_members"}, {"Id", "a"}});
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].data->Title, "guild_invite_accept_failed_title");
    EXPECT_EQ(popups[0].data->Text, "guild_invite_accept_failed_text_guild_max_members");
    EXPECT_EQ(popups[0].data->ImageName, "attention_yellow");
    EXPECT_EQ(remote.Params("getInvitesForGuild").size(), fetches + 1);
}

// The two templates differ in "reusable", which decides whether a finished run still blocks the
// next one.
json DonationTemplates() {
    return {{"donation_templates",
             {{{"_id", "once"}, {"reusable", false}, {"price", 100}, {"currency", "premium"}},
              {{"_id", "again"}, {"reusable", true}, {"price", 1000}, {"currency", "default"}}}}};
}
// Without a redeemed value the field is left out of the JSON altogether, which is how a run still
// open differs from a finished one.
json Donation(const char* id, const char* templateId, std::optional<int> redeemed, int donated = 0) {
    json donation = {{"_id", id}, {"template_id", templateId}, {"donated", donated}};
    if (redeemed) {
        donation["redeemed"] = *redeemed;
    }
    return donation;
}

// A one-time template is blocked by any run of it, a reusable one only by a run not redeemed.
TEST_F(GuildHelpersTest, DonationTemplatesAreBlockedByTheirRuns) {
    struct Case {
        const char* templateId;
        json donations;
        const char* blocker;
    };
    // Template "once" is blocked by d1 whether redeemed or not. Template "again" is free after a
    // redeemed d1, but blocked by the open d2 although d2 comes second in the list. In the last
    // row the open run belongs to another template and does not count.
    const Case cases[] = {
        {"once", json::array(), nullptr},
        {"once", json::array({Donation("d1", "once", std::nullopt)}), "d1"},
        {"once", json::array({Donation("d1", "once", 1767000000)}), "d1"},
        {"again", json::array({Donation("d1", "again", 1767000000)}), nullptr},
        {"again", json::array({Donation("d1", "again", 1767000000), Donation("d2", "again", std::nullopt)}),
         "d2"},
        {"again", json::array({Donation("d1", "once", std::nullopt)}), nullptr},
    };
    for (const Case& c : cases) {
        Start(GuildWith("Lead"));
        // The templates have to arrive before the donations are used: their answer starts the
        // donation manager, and the result of GetDonationTemplate is dereferenced unchecked below.
        remote.Reply("getGuildTemplates", DonationTemplates());
        auto& donations = manager->GetDonationManager();
        donations.RefreshDonations();
        remote.Reply("refreshDonations", c.donations);
        const VOGuildDonation* blocker =
            donations.GetActiveDonationForTemplate(*donations.GetDonationTemplate(c.templateId));
        // A null pointer becomes "none" on both sides, since a std::string must not be built from
        // one.
        EXPECT_EQ(blocker != nullptr ? blocker->Id.ToString() : std::string("none"),
                  c.blocker != nullptr ? c.blocker : "none")
            << c.templateId << " " << c.donations.dump();
    }
}

TEST_F(GuildHelpersTest, TheDonationListIsFetchedOnlyWhenOutdated) {
    Start(GuildWith("Lead"));
    remote.Reply("getGuildTemplates", DonationTemplates());
    auto& donations = manager->GetDonationManager();
    std::vector<std::string> changed;
    tokens.push_back(bus.Subscribe<DonationsChangedMessage>(
        [&](const DonationsChangedMessage&) { changed.push_back("changed"); }));
    const auto fetches = [&] { return remote.Params("refreshDonations").size(); };
    const auto guildCalls = [&] { return remote.Params("getGuild").size(); };

    donations.RefreshDonations();
    EXPECT_EQ(fetches(), 1u) << "outdated from the start";
    // Taken after the start, so later differences count only guild fetches caused by donation
    // lists.
    const auto before = guildCalls();
    remote.Reply("refreshDonations", json::array({Donation("d1", "again", std::nullopt)}));
    EXPECT_EQ(guildCalls(), before + 1) << "the first list always refetches the guild";
    donations.RefreshDonations();
    EXPECT_EQ(fetches(), 1u) << "current: published without a call";
    // One message came with the fetched list and one with the repeat served from memory.
    EXPECT_EQ(changed.size(), 2u);

    donations.StartDonation(*donations.GetDonationTemplate("once"));
    EXPECT_EQ(remote.Params("startDonation").back(), json::array({"once", "g1"}));
    // A successful start marks the held list as outdated, so the next refresh sends a request
    // again.
    remote.Reply("startDonation", {{"Result", "success"}, {"donation_id", "d2"}});
    donations.RefreshDonations();
    EXPECT_EQ(fetches(), 2u);
    // The list grows from one project to two, but the number redeemed is 0 before and after, so
    // the guild is not fetched.
    remote.Reply("refreshDonations",
                 json::array({Donation("d1", "again", std::nullopt), Donation("d2", "once", std::nullopt)}));
    EXPECT_EQ(guildCalls(), before + 1) << "the same count of redeemed projects";

    News({{"current_guild_id", "g1"}, {"last_donations_update", 500}});
    EXPECT_TRUE(donations.DonationsOutdated());
    donations.RefreshDonations();
    // Now d1 carries a redeemed value, so the count goes from 0 to 1 and the guild is fetched once
    // more.
    remote.Reply("refreshDonations",
                 json::array({Donation("d1", "again", 1767000000), Donation("d2", "once", std::nullopt)}));
    EXPECT_EQ(guildCalls(), before + 2) << "a project was redeemed";

    manager->OnUserLeftGuild();
    EXPECT_TRUE(donations.DonationRankingEntries().empty());
    // No value is not the same as an empty list: after leaving, the active donations are unset.
    EXPECT_FALSE(donations.GetActiveDonations().has_value());
}

// The donate popup's example: price 1000 holding 400, 10 coins a premium unit, 5000 coins and 100
// premium in the wallet.
TEST(DonationPickerTest, TheLimitsFollowEachOther) {
    const DonationPicker picker{1000, 400, 10.0, 5000, 100};
    EXPECT_EQ(picker.Remaining(), 600);
    // The 600 still open are worth 600 / 10 = 60 premium, fewer than the 100 held, so the price
    // sets the limit.
    EXPECT_EQ(picker.PremiumMaximum(0), 60);
    // 20 premium cover 200 of the 600, which leaves 400 for coins.
    EXPECT_EQ(picker.CoinMaximum(20), 400);
    EXPECT_EQ(picker.Total(350, 20), 550);
    // 350 coins leave 250 open, worth 25 premium.
    EXPECT_EQ(picker.PremiumMaximum(350), 25);
    // 5000 + 100 * 10 would be 6000, which is cut to the price of 1000.
    EXPECT_EQ(picker.Total(5000, 100), 1000) << "never beyond the price";
    // Here the wallet sets the limits: 3 premium against the 60 that would fit, and 50 coins
    // against 600 - 3 * 10 = 570.
    const DonationPicker poor{1000, 400, 10.0, 50, 3};
    EXPECT_EQ(poor.PremiumMaximum(0), 3);
    EXPECT_EQ(poor.CoinMaximum(3), 50);
}

} // namespace
} // namespace mirelon::social
