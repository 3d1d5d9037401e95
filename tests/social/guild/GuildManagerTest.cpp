/*
 * Drives a GuildManager whose seven helpers come from a factory of fakes, so the order in which it
 * builds, starts, informs and stops them can be read from one journal. The fakes append lines such
 * as "invites.init", and the fixture adds "popup" and "left" to the same list from bus messages. A
 * test starts the manager, answers its recorded requests with JSON, publishes simulation replies
 * with or without a news block, and compares journal, requests and popups. Most tests clear the
 * journal after the start, so that only later calls are compared.
 */
#include "social/guild/GuildManager.h"

#include "kernel/messages/Navigate.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/MessageBus.h"
#include "park/simulation/ParkSimulationResponse.h"
#include "server/account/BackendNotifications.h"
#include "social/guild/GuildDonationManager.h"
#include "social/guild/GuildInviteManager.h"
#include "social/guild/GuildMemberManager.h"
#include "social/guild/GuildMessages.h"
#include "social/guild/GuildService.h"
#include "social/guild/GuildTestFakes.h"
#include "social/guild/chat/GuildNotificationManager.h"
#include "social/guild/contests/GuildContestManager.h"
#include "support/PopupRequests.h"
#include "support/RecordingRemote.h"
#include "tasks/seams/StoryMessages.h"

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

using Journal = std::vector<std::string>;

// A helper that writes what the manager asks of it into the shared journal.
template <class I> class FakeHelper : public I {
public:
    // The journal is held by reference and has to outlive the helper.
    FakeHelper(std::string name, Journal& journal) : _name(std::move(name)), _journal(journal) {}
    // The suffix tells whether the templates were there when the helper was started: "event.init"
    // without any level, "event.init+templates" with at least one.
    void Initialize(const GetGuildTemplatesResponse& templates) override {
        _journal.push_back(_name + ".init" + (templates.LevelTemplates.empty() ? "" : "+templates"));
    }
    void DeInitialize() override { _journal.push_back(_name + ".deinit"); }
    void OnGuildNewsReceived(const GetGuildNewsResponse&) override { _journal.push_back(_name + ".news"); }

protected:
    std::string _name;
    Journal& _journal;
};

class FakeRanking : public FakeHelper<IGuildRankingManager> {
public:
    using FakeHelper::FakeHelper;
    // The calls particular to the ranking return an empty list or do nothing, so they leave no
    // trace in the journal.
    const std::vector<VOGuildRank>& GlobalRanking() const override { return _ranking; }
    void GetGlobalRankingPage(std::int32_t, std::int32_t) override {}
    void GetGlobalRankingPageForUsersGuild(std::int32_t) override {}

private:
    std::vector<VOGuildRank> _ranking;
};

// The real invite manager with its entry points the guild manager calls written to the journal.
class FakeInvites : public GuildInviteManager {
public:
    // The overrides below do not call the base class, so its own start, stop and news code does
    // not run through them. The rest stays real, such as the list behind GuildInvites() that a
    // test fills by hand.
    FakeInvites(GuildManager& manager, Journal& journal) : GuildInviteManager(manager), _journal(journal) {}
    void Initialize(const GetGuildTemplatesResponse&) override { _journal.push_back("invites.init"); }
    void DeInitialize() override { _journal.push_back("invites.deinit"); }
    void OnGuildNewsReceived(const GetGuildNewsResponse&) override { _journal.push_back("invites.news"); }
    // Logs the call and sends nothing, so asking for invites adds no entry to the recorded
    // requests.
    void GetAllInvitesForApplicant() override { _journal.push_back("invites.applicant"); }
    void GetAllInvitesForGuild(bool) override { _journal.push_back("invites.guild"); }

private:
    Journal& _journal;
};

// The real member manager, which takes the guild's first member as the player's own record.
class FakeMembers : public GuildMemberManager {
public:
    FakeMembers(GuildManager& manager, Journal& journal) : GuildMemberManager(manager), _journal(journal) {}
    void Initialize(const GetGuildTemplatesResponse&) override { _journal.push_back("members.init"); }
    void DeInitialize() override { _journal.push_back("members.deinit"); }
    void OnGuildNewsReceived(const GetGuildNewsResponse&) override { _journal.push_back("members.news"); }
    // A null guild is passed on to the base class but does not clear the copy kept here, so
    // UserMember() still gives the last record after the player has left. The copy has to be taken
    // before std::move hands the pointer on.
    void SetGuild(std::shared_ptr<VOGuild> guild) override {
        if (guild != nullptr) {
            _guild = guild;
        }
        GuildMemberManager::SetGuild(std::move(guild));
    }
    const IGuildMember* UserMember() const override {
        // Points into the guild kept here, so the result is good only while that guild is held and
        // its member list stays unchanged. It is null before the first guild and for a guild
        // without members.
        return _guild != nullptr && !_guild->GuildMembers().empty() ? &_guild->GuildMembers().front()
                                                                    : nullptr;
    }

private:
    Journal& _journal;
    std::shared_ptr<VOGuild> _guild;
};

class FakeDonations : public GuildDonationManager {
public:
    FakeDonations(GuildManager& manager, Journal& journal)
        : GuildDonationManager(manager), _journal(journal) {}
    void Initialize(const GetGuildTemplatesResponse& templates) override {
        // The donation, chat and contest helpers are started by the answer to getGuildTemplates,
        // and the suffix proves that the levels reached them. The invite and member fakes have
        // none, because they start before that answer.
        _journal.push_back(std::string("donations.init") +
                           (templates.LevelTemplates.empty() ? "" : "+templates"));
    }
    void DeInitialize() override { _journal.push_back("donations.deinit"); }
    void OnGuildNewsReceived(const GetGuildNewsResponse&) override { _journal.push_back("donations.news"); }

private:
    Journal& _journal;
};

class FakeChat : public GuildNotificationManager {
public:
    FakeChat(GuildManager& manager, Journal& journal)
        : GuildNotificationManager(manager), _journal(journal) {}
    void Initialize(const GetGuildTemplatesResponse& templates) override {
        _journal.push_back(std::string("chat.init") + (templates.LevelTemplates.empty() ? "" : "+templates"));
    }
    void DeInitialize() override { _journal.push_back("chat.deinit"); }
    void OnGuildNewsReceived(const GetGuildNewsResponse&) override { _journal.push_back("chat.news"); }

private:
    Journal& _journal;
};

class FakeContests : public GuildContestManager {
public:
    // The base class gets default-constructed services; the calls overridden here use none of
    // them.
    FakeContests(GuildManager& manager, Journal& journal)
        : GuildContestManager(manager, GuildContestServices{}), _journal(journal) {}
    void Initialize(const GetGuildTemplatesResponse& templates) override {
        _journal.push_back(std::string("contests.init") +
                           (templates.LevelTemplates.empty() ? "" : "+templates"));
    }
    void DeInitialize() override { _journal.push_back("contests.deinit"); }
    void OnGuildNewsReceived(const GetGuildNewsResponse&) override { _journal.push_back("contests.news"); }

private:
    Journal& _journal;
};

class FakeFactory : public IGuildHelperFactory {
public:
    explicit FakeFactory(Journal& journal) : _journal(journal) {}
    // For the fakes that take a name and the journal instead of the manager. The build line is
    // written before the object is made, as in the other Create methods.
    template <class T> std::unique_ptr<T> Build(const std::string& name) {
        _journal.push_back("build." + name);
        return std::make_unique<T>(name, _journal);
    }
    std::unique_ptr<IGuildInviteManager> CreateInviteManager(GuildManager& manager) override {
        _journal.push_back("build.invites");
        auto made = std::make_unique<FakeInvites>(manager, _journal);
        invites = made.get();
        return made;
    }
    std::unique_ptr<IGuildMemberManager> CreateMemberManager(GuildManager& manager) override {
        _journal.push_back("build.members");
        auto made = std::make_unique<FakeMembers>(manager, _journal);
        members = made.get();
        return made;
    }
    std::unique_ptr<IGuildDonationManager> CreateDonationManager(GuildManager& manager) override {
        _journal.push_back("build.donations");
        return std::make_unique<FakeDonations>(manager, _journal);
    }
    std::unique_ptr<IGuildEventManager> CreateEventManager(GuildManager&) override {
        return Build<FakeHelper<IGuildEventManager>>("event");
    }
    std::unique_ptr<IGuildNotificationManager> CreateNotificationManager(GuildManager& manager) override {
        _journal.push_back("build.chat");
        return std::make_unique<FakeChat>(manager, _journal);
    }
    std::unique_ptr<IGuildRankingManager> CreateRankingManager(GuildManager&) override {
        return Build<FakeRanking>("ranking");
    }
    std::unique_ptr<IGuildContestManager> CreateContestManager(GuildManager& manager) override {
        _journal.push_back("build.contests");
        return std::make_unique<FakeContests>(manager, _journal);
    }
    // These pointers do not own anything: they are null until the helper is built and are good
    // only while the manager keeps it. They let a test reach a fake after its ownership has passed
    // on.
    FakeInvites* invites = nullptr;
    FakeMembers* members = nullptr;

private:
    Journal& _journal;
};

using testing::NoNotifications;

class History : public IGuildHistory {
public:
    const std::vector<Entry>& Entries() const override { return entries; }
    void GetLog(const std::vector<std::string>&, std::int64_t, std::int32_t, bool) override {}
    void ClearLog() override {}
    std::vector<IEntryDataProvider*> Providers() const override { return providers; }
    // Keeps bare addresses in the order of registration. Nothing removes them when a manager goes,
    // so an entry may be read only while the manager that registered it exists.
    void RegisterEntryDataProvider(IEntryDataProvider& provider) override { providers.push_back(&provider); }
    std::vector<IEntryDataProvider*> providers;
    std::vector<Entry> entries;
};

class Constants : public kernel::IGameConstants {
public:
    // The fraction matters: a created guild reports 20 as its maximum of members, so the value is
    // cut off and not rounded to 21.
    float GetNumber(std::string_view) const override { return 20.7f; }
    const std::string& GetString(std::string_view) const override { return _empty; }
    bool HasConstant(std::string_view) const override { return true; }
    bool HasStringConstant(std::string_view) const override { return false; }

private:
    std::string _empty;
};

// The lead m1 stands first, and FakeMembers takes the first member as the player's record, so the
// player may handle invites. No member has a level, hence the 0 expected from UserMemberLevel().
const json Guild = {{"_id", "g1"},
                    {"name", "Rangers"},
                    {"guild_members",
                     {{{"_id", "m1"}, {"user_id", "u1"}, {"user_name", "Ana"}, {"Role", "Lead"}},
                      {{"_id", "m2"}, {"user_id", "u2"}, {"user_name", "Bo"}, {"Role", "Member"}}}}};
// The id matches the guild above, so while that guild is held this block is plain news and no
// change of guild.
const json News = {{"current_guild_id", "g1"}, {"last_member_update", 1767000200}};

// A manager over fake helpers, its requests kept by the recording remote; the journal also holds
// the popups and guild messages it publishes, in order.
class GuildManagerTest : public ::testing::Test {
protected:
    GuildManagerTest() {
        auto factory = std::make_unique<FakeFactory>(journal);
        // The address has to be taken before std::move hands the factory to the manager, which
        // owns it from then on.
        helpers = factory.get();
        manager = std::make_unique<GuildManager>(
            bus, service, kernel::Later<IGuildHistory>(history), notifications,
            kernel::Later<server::IUserManager>(), kernel::Later<kernel::IGameConstants>(constants),
            kernel::Later<server::IPaymentManager>(), kernel::Later<platform::IKeyValueStore>(),
            std::move(factory));
        tokens.push_back(bus.Subscribe<kernel::ShowPopupMessage>(
            [this](const kernel::ShowPopupMessage&) { journal.push_back("popup"); }));
        tokens.push_back(
            bus.Subscribe<GuildLeftMessage>([this](const GuildLeftMessage&) { journal.push_back("left"); }));
        // Counted apart from the journal, so the expected journals do not list this message.
        tokens.push_back(
            bus.Subscribe<GuildReceivedMessage>([this](const GuildReceivedMessage&) { ++received; }));
    }

    // Started, its two start-up requests not answered yet.
    void Start() {
        manager->Initialize();
        journal.clear();
        // Marks the end of the requests sent by the start; Sent() counts from here.
        baseline = remote.sent.size();
    }
    // Only the guild is answered. The templates stay outstanding, so the helpers that wait for
    // them have not been started yet.
    void StartInGuild() {
        manager->Initialize();
        remote.Reply("getGuild", Guild);
        journal.clear();
        baseline = remote.sent.size();
    }
    // With nullopt the reply has no news block, which the manager takes as being in no guild. A
    // block of the wrong shape is a different case, tested further down.
    void Simulate(std::optional<json> news) {
        auto reply = std::make_shared<park::ParkSimulationResponse>();
        reply->GetGuildNewsResponse(std::move(news));
        bus.Publish(park::ParkBackendSimulationMessage(sender, reply, nullptr));
    }
    // Requests of the method sent since the start.
    std::size_t Sent(const std::string& method) const {
        std::size_t count = 0;
        // A test that clears the recorded requests itself must still have the baseline at 0, as
        // TheNewsDispatch does, or the first new requests would be passed over.
        for (std::size_t i = baseline; i < remote.sent.size(); ++i) {
            count += remote.sent[i].body["method"] == method ? 1 : 0;
        }
        return count;
    }

    // Declared first and so destroyed last, because the fakes and the bus handlers write to it by
    // reference.
    Journal journal;
    kernel::MessageBus bus;
    testing::RecordingRemote remote;
    GuildService service{remote};
    NoNotifications notifications;
    History history;
    Constants constants;
    // Belongs to the manager made in the constructor. TheNewsDispatch replaces that manager, so
    // this pointer must not be used there afterwards.
    FakeFactory* helpers = nullptr;
    std::unique_ptr<GuildManager> manager;
    testing::PopupRequests popups{bus};
    std::vector<kernel::MessageSubscriptionToken> tokens;
    int received = 0;
    std::size_t baseline = 0;
    kernel::MessageSender sender{this};
};

TEST_F(GuildManagerTest, StartUpBuildsTheHelpersAsksForGuildAndTemplatesAndCountsAsReady) {
    manager->Initialize();
    // All seven helpers are built before the first is started. Invites, members, event and ranking
    // start at once, while donations, chat and contests wait for the templates.
    EXPECT_EQ(journal, (Journal{"build.invites", "build.members", "build.donations", "build.event",
                                "build.chat", "build.ranking", "build.contests", "invites.init",
                                "members.init", "event.init", "ranking.init"}));
    EXPECT_EQ(remote.Methods(), (std::vector<std::string>{"getGuild", "getGuildTemplates"}));
    // Ready does not mean answered: at this point neither of the two requests has had a reply.
    EXPECT_TRUE(manager->IsInitialized());
    ASSERT_EQ(history.providers.size(), 3u);
    EXPECT_EQ(history.providers[0]->Category(), "guild");
    EXPECT_EQ(history.providers[1]->Category(), "invites");
    EXPECT_EQ(history.providers[2]->Category(), "contest");

    journal.clear();
    // The templates are answered first, so the three waiting helpers are started before the guild
    // comes in.
    remote.Reply("getGuildTemplates", {{"level_templates", {{{"level", 1}, {"needed_xp", 0}}}}});
    remote.Reply("getGuild", Guild);
    EXPECT_EQ(journal, (Journal{"donations.init+templates", "chat.init+templates", "contests.init+templates",
                                "invites.guild"}))
        << "no welcome popup at start-up, also in a guild; a lead's applications follow the guild";
    EXPECT_EQ(received, 2);
    EXPECT_EQ(manager->Guild()->Name(), "Rangers");
    EXPECT_EQ(manager->UserMemberLevel(), 0);
    EXPECT_TRUE(manager->CanHandleInvites());

    // A second start reuses the helpers.
    manager->DeInitialize();
    // Cleared after the stop, so the journal holds the second start alone and a build line in it
    // would mean that a helper was made twice.
    journal.clear();
    manager->Initialize();
    EXPECT_EQ(std::count_if(journal.begin(), journal.end(),
                            [](const std::string& l) { return l.starts_with("build."); }),
              0);
}

TEST_F(GuildManagerTest, AReloadBeforeTheFirstStartStopsNothingThatWasNotBuilt) {
    manager->DeInitialize();
    // There is no build line either: constructing the manager makes no helpers, the first
    // Initialize does.
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(manager->IsInitialized());
}

TEST_F(GuildManagerTest, AnAnswerOfNoGuildAsksForTheOwnApplications) {
    Start();
    // Null is a valid answer and means that the player has no guild. The player's own applications
    // are then asked for, where a lead would get those of the guild.
    remote.Reply("getGuild", nullptr);
    EXPECT_EQ(journal, (Journal{"invites.applicant"}));
    EXPECT_EQ(manager->Guild(), nullptr);
    EXPECT_FALSE(manager->InGuild());
}

// News present or not, guild held or not.
TEST_F(GuildManagerTest, TheNewsDispatch) {
    // The expected journal is everything that one simulation reply causes, in order, and
    // guildRequests counts the getGuild calls it sends.
    struct Case {
        const char* what;
        bool inGuild;
        bool news;
        Journal expected;
        std::size_t guildRequests;
    };
    // Ranking has no news line, as it is not given the stamps, but it takes part in the restart.
    // On leaving, the popup and the message come first, then all helpers are stopped before the
    // first one starts again. The templates were never answered in this test, so no line has the
    // suffix.
    const Case cases[] = {
        {"stamps in a guild go to the helpers in order",
         true,
         true,
         {"invites.news", "donations.news", "contests.news", "chat.news", "members.news", "event.news"},
         0},
        {"stamps without a guild fetch the guild", false, true, {}, 1},
        {"no stamps in a guild is leaving",
         true,
         false,
         {"popup", "left", "invites.deinit", "members.deinit", "contests.deinit", "donations.deinit",
          "chat.deinit", "event.deinit", "ranking.deinit", "invites.init", "members.init", "contests.init",
          "donations.init", "chat.init", "event.init", "ranking.init"},
         0},
        {"no stamps and no guild changes nothing", false, false, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new manager for each case keeps the guild and the helpers of the case before from
        // carrying over.
        manager = std::make_unique<GuildManager>(
            bus, service, kernel::Later<IGuildHistory>(history), notifications,
            kernel::Later<server::IUserManager>(), kernel::Later<kernel::IGameConstants>(constants),
            kernel::Later<server::IPaymentManager>(), kernel::Later<platform::IKeyValueStore>(),
            std::make_unique<FakeFactory>(journal));
        remote.sent.clear();
        manager->Initialize();
        remote.Reply("getGuild", c.inGuild ? Guild : json(nullptr));
        journal.clear();
        // Cleared again after the start, so only a getGuild caused by the simulation reply is
        // counted.
        remote.sent.clear();
        Simulate(c.news ? std::optional<json>(News) : std::nullopt);
        EXPECT_EQ(journal, c.expected);
        EXPECT_EQ(Sent("getGuild"), c.guildRequests);
    }
}

TEST_F(GuildManagerTest, RepeatedStampsWithoutAGuildShowOneWelcomeWithTheGuildThatCame) {
    Start();
    remote.Reply("getGuild", nullptr);
    for (int reply = 0; reply < 3; ++reply) {
        Simulate(News);
    }
    EXPECT_EQ(Sent("getGuild"), 3u) << "every reply asks until a guild is held";
    // An answer without a guild does not use up the welcome. It stays due until a guild arrives,
    // and the second arrival of the same guild shows no other.
    remote.Reply("getGuild", nullptr);
    EXPECT_TRUE(popups.empty()) << "no welcome without a guild";
    remote.Reply("getGuild", Guild);
    remote.Reply("getGuild", Guild);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].data->Title, "popup_guild_welcome_title");
    EXPECT_EQ(popups[0].data->ImageName, "icon_application_accept_big");
    // With the guild held the same stamps are ordinary news, so neither a fetch nor a welcome
    // follows.
    Simulate(News);
    EXPECT_EQ(popups.size(), 1u);

    std::vector<std::string> windows;
    // Subscribed only now, so the list holds just what pressing the button opens.
    auto nav =
        bus.Subscribe<kernel::Navigate>([&](const kernel::Navigate& n) { windows.push_back(n.WindowType); });
    testing::ClosingPopup view;
    popups[0].Press(view);
    EXPECT_EQ(view.closed, 1);
    EXPECT_EQ(windows, (std::vector<std::string>{"GuildOverviewWindow"}));
}

TEST_F(GuildManagerTest, LeavingDropsTheGuildButNotTheLastMemberRecord) {
    StartInGuild();
    Simulate(std::nullopt);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].data->Title, "guild_popup_user_left_guild_title");
    EXPECT_EQ(popups[0].data->ImageName, "attention_yellow");
    EXPECT_EQ(manager->Guild(), nullptr);
    // The fake member manager keeps its last guild, so the record of the lead is still there.
    // CanHandleInvites() has to be false all the same, which shows that the role alone is not
    // enough and a guild must be held.
    ASSERT_NE(manager->UserMember(), nullptr);
    EXPECT_FALSE(manager->CanHandleInvites());
    // An invite is put in by hand to show that a filled list is no news without a guild, although
    // the invite itself can still be read.
    helpers->invites->GuildInvites().emplace_back();
    EXPECT_FALSE(manager->DoesGuildHaveNews());
    EXPECT_EQ(manager->GetGuildInvites().size(), 1u);
    // Before the templates arrived the helpers start again with empty templates.
    EXPECT_NE(std::find(journal.begin(), journal.end(), "contests.init"), journal.end());
}

TEST_F(GuildManagerTest, StampsOfAnotherGuildLeaveTheOldOneAndFetchTheNew) {
    StartInGuild();
    // The block names g2 while g1 is held. The manager leaves first, as it does when the stamps
    // are missing, then asks for the guild, and the stamps themselves are not passed on to the
    // invite helper.
    Simulate(json{{"current_guild_id", "g2"}});
    ASSERT_GE(journal.size(), 2u);
    EXPECT_EQ(journal[0], "popup");
    EXPECT_EQ(journal[1], "left");
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "invites.news"), 0);
    EXPECT_EQ(Sent("getGuild"), 1u);
}

TEST_F(GuildManagerTest, AGarbledNewsBlockIsNeitherNewsNorLeaving) {
    StartInGuild();
    // An array and a plain text are both present but no object. They must not be taken for a
    // missing block, which would drop the guild.
    Simulate(json::array({"stamps", 1}));
    Simulate(json("yesterday"));
    EXPECT_TRUE(journal.empty());
    EXPECT_NE(manager->Guild(), nullptr);
}

TEST_F(GuildManagerTest, LevelLookups) {
    Start();
    remote.Reply("getGuildTemplates", {{"level_templates",
                                        {{{"level", 1}, {"needed_xp", 0}},
                                         {{"level", 2}, {"needed_xp", 100}},
                                         {{"level", 3}, {"needed_xp", 300}}}}});
    // The lookup takes the highest level whose needed_xp is reached: 99 falls short of 100 and
    // stays at level 1, 100 just reaches level 2, and 5000 lies past the last step and gives level
    // 3.
    const std::pair<std::int64_t, int> byXp[] = {{99, 1}, {100, 2}, {5000, 3}};
    for (const auto& [xp, level] : byXp) {
        ASSERT_NE(manager->GetLevelTemplateByXp(xp), nullptr) << xp;
        EXPECT_EQ(manager->GetLevelTemplateByXp(xp)->Level(), level) << xp;
    }
    EXPECT_EQ(manager->GetLevelTemplateByLevel(2)->NeededXp(), 100);
    // The lookup by level needs an exact match, so 4 gives null and not the highest level, 3.
    EXPECT_EQ(manager->GetLevelTemplateByLevel(4), nullptr);

    // A restart asks for the templates again, and the new list replaces the old one. Its lowest
    // step is 10, so 5 reaches no level; the old level 1 at 0 would have matched.
    manager->DeInitialize();
    manager->Initialize();
    remote.Reply("getGuildTemplates", {{"level_templates", {{{"level", 1}, {"needed_xp", 10}}}}});
    EXPECT_EQ(manager->GetLevelTemplateByXp(5), nullptr);
}

TEST_F(GuildManagerTest, MemberNamesAndLocalEdits) {
    StartInGuild();
    EXPECT_EQ(manager->GetUsernameByMemberId(kernel::MongoId("u2")), "Bo");
    EXPECT_EQ(manager->GetUsernameByMemberId(kernel::MongoId("m2")), std::nullopt)
        << "user ids, not member ids";
    EXPECT_EQ(manager->GetUsernameByMemberId(kernel::MongoId("nobody")), std::nullopt);
    // An empty name leaves the current one as it is, while a given name is written into the held
    // guild at once.
    manager->UpdateGuildData(std::nullopt);
    EXPECT_EQ(manager->Guild()->Name(), "Rangers");
    manager->UpdateGuildData("Raptors");
    EXPECT_EQ(manager->Guild()->Name(), "Raptors");
}

TEST_F(GuildManagerTest, FailedRequestsAreAnnouncedAndASavedDescriptionRefetches) {
    std::vector<std::string> failed;
    auto token = bus.Subscribe<GuildRequestFailedMessage>(
        [&](const GuildRequestFailedMessage& m) { failed.push_back(m.Method() + ":" + m.Reason()); });
    Start();
    remote.Fail("getGuild", "timeout");
    manager->SetDescriptionAndLanguage("Ferns", "DE");
    EXPECT_EQ(remote.Params("setDescriptionAndLanguage").at(0), json::array({"Ferns", "DE"}));
    // This request went through, but its answer is a text other than "success". That text becomes
    // the reason in the failure message, just as "timeout" does for the failed getGuild.
    remote.Reply("setDescriptionAndLanguage", "insufficient_permissions");
    // Only a success fetches the guild again: 0 after the refusal, 1 after the second save. The
    // getGuild that failed was sent before the baseline and is not counted.
    EXPECT_EQ(Sent("getGuild"), 0u);
    manager->SetDescriptionAndLanguage("Ferns", "DE");
    remote.Reply("setDescriptionAndLanguage", "success");
    EXPECT_EQ(Sent("getGuild"), 1u);
    EXPECT_EQ(failed, (std::vector<std::string>{"getGuild:timeout",
                                                "setDescriptionAndLanguage:insufficient_permissions"}));
}

TEST_F(GuildManagerTest, ACreatedGuildIsKeptLocallyWithThePlayerAsLead) {
    Start();
    const IGuild* created = nullptr;
    // The message is published as a type of the tasks module, and From gets the guild out of it.
    // The pointer has to be the very object the manager holds, not a copy.
    auto token = bus.Subscribe<tasks::GuildCreatedMessage>(
        [&](const tasks::GuildCreatedMessage& m) { created = GuildCreatedMessage::From(m); });
    // The getGuild request is still unanswered here, so the guild is put together from these
    // arguments and the constants, with the player as its only member.
    manager->SetGuildData(kernel::MongoId("g9"), kernel::MongoId("m9"), "Newcomers", "EN");
    ASSERT_EQ(created, manager->Guild());
    EXPECT_EQ(created->MaxMembers(), 20);
    EXPECT_EQ(created->CurrentLevel(), 1);
    EXPECT_EQ(created->UnlockedStickers(), (std::vector<std::string>{"start_pack"}));
    ASSERT_EQ(created->Members().size(), 1u);
    EXPECT_EQ(created->Members()[0]->Role(), GuildMemberRole::Lead);
    EXPECT_EQ(created->Members()[0]->Id(), "m9");
    // FakeMembers takes the single member m9 as the player's record. It is a lead and a guild is
    // held, so both conditions for handling invites are met.
    EXPECT_TRUE(manager->CanHandleInvites());
}

} // namespace
} // namespace mirelon::social
