/*
 * Exercises the guild chat: fetching and caching the two lists (newest and pinned), merging them,
 * sending, pinning and deleting, and noticing news through time stamps. The real guild manager and
 * chat manager run over a recording remote, and bus messages are written into a journal as short
 * words, so a test can compare what was announced and in which order. Park simulation replies
 * carry the server's stamps, which are weighed against those seen before and kept in the key-value
 * store. The last tests take the wording of entries and the rules for sorting, pinning and
 * deleting by themselves, without a manager.
 */
#include "social/guild/chat/GuildNotificationManager.h"

#include "kernel/services/IGameConstants.h"
#include "kernel/services/MessageBus.h"
#include "kernel/values/json/EpochTimeJson.h"
#include "kernel/values/json/MongoIdJson.h"
#include "park/simulation/ParkSimulationResponse.h"
#include "platform/json/Reader.h"
#include "platform/storage/MemoryKeyValueStore.h"
#include "server/account/AccountFakes.h"
#include "server/account/BackendNotifications.h"
#include "social/guild/GuildManager.h"
#include "social/guild/GuildMessages.h"
#include "social/guild/GuildService.h"
#include "social/guild/GuildTestFakes.h"
#include "social/guild/chat/GuildChatMessages.h"
#include "social/guild/chat/GuildNotificationWindow.h"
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

// Builds one chat entry as the server sends it. The author sits in params, and the default u2 is
// another member, as the signed-in player is u1.
json Note(const char* id, int type, std::int64_t created, bool pinned = false, const char* user = "u2") {
    return {
        {"_id", id},
        {"type", type},
        {"guild_id", "g1"},
        {"created", created},
        {"pinned", pinned},
        {"params", {{"message", "hello"}, {"avatar", "avatar_02"}, {"user_name", "Bo"}, {"user_id", user}}}};
}

// Names lost_pack, which the templates below lack, and lists start_pack before party_pack, the
// reverse of the templates. The sticker test relies on both.
const json Guild = {
    {"_id", "g1"},
    {"name", "Rangers"},
    {"unlocked_stickers", {"start_pack", "lost_pack", "party_pack"}},
    {"guild_members", {{{"_id", "m1"}, {"user_id", "u1"}, {"user_name", "Ana"}, {"Role", "Lead"}}}}};
const json Templates = {{"sticker_templates",
                         {{{"_id", "party_pack"}, {"stickers", {"cake"}}},
                          {{"_id", "start_pack"}, {"stickers", {"egg", "fern"}}}}}};

// The real guild manager and its chat manager over a recording remote and a memory store.
class GuildNotificationManagerTest : public ::testing::Test {
protected:
    // The manager is built in the body, when all the members it refers to exist. The subscriptions
    // turn messages into journal words: "fetched" with ids, "ready" with the list concerned, and
    // the two failures.
    GuildNotificationManagerTest() {
        // History, constants and payments get default-built Later handles, so a test that needs
        // one of them has to supply it here.
        manager = std::make_unique<GuildManager>(
            bus, service, kernel::Later<IGuildHistory>(), notifications,
            kernel::Later<server::IUserManager>(users), kernel::Later<kernel::IGameConstants>(),
            kernel::Later<server::IPaymentManager>(), kernel::Later<platform::IKeyValueStore>(store));
        tokens.push_back(bus.Subscribe<GuildNotificationsFetchedMessage>(
            [this](const GuildNotificationsFetchedMessage& m) {
                // Each id is followed by a space, so expected strings end with one too. A message
                // without a list is journalled as "fetched " with no ids.
                std::string ids;
                for (const VOGuildNotification& n :
                     m.Notifications().value_or(std::vector<VOGuildNotification>{})) {
                    ids += n.Id().ToString() + " ";
                }
                journal.push_back("fetched " + ids);
            }));
        tokens.push_back(bus.Subscribe<GuildNotificationsReadyForUpdateMessage>(
            [this](const GuildNotificationsReadyForUpdateMessage& m) {
                journal.push_back(m.Pinned() ? "ready pinned" : "ready newest");
            }));
        tokens.push_back(bus.Subscribe<GuildSendUserNotificationFailedMessage>(
            [this](const GuildSendUserNotificationFailedMessage&) { journal.push_back("send failed"); }));
        tokens.push_back(bus.Subscribe<FetchGuildNotificationsFailedMessage>(
            [this](const FetchGuildNotificationsFailedMessage&) { journal.push_back("fetch failed"); }));
    }
    // Brings the manager to a loaded guild with its sticker templates. The journal is cleared
    // last, so tests see only their own events. Whatever must be in the store from an earlier
    // session has to be written before this call.
    void Start() {
        manager->Initialize();
        remote.Reply("getGuild", Guild);
        remote.Reply("getGuildTemplates", Templates);
        journal.clear();
    }
    // Casts to the concrete class; as a reference cast it throws instead of giving null if the
    // manager holds another kind of helper.
    GuildNotificationManager& Chat() {
        return dynamic_cast<GuildNotificationManager&>(manager->GetNotificationManager());
    }
    // Plays a park simulation reply with the server's stamps for the newest and the pinned list,
    // the way by which the chat learns of changes without asking for them.
    void News(std::int64_t newest, std::int64_t pinned) {
        auto reply = std::make_shared<park::ParkSimulationResponse>();
        reply->GetGuildNewsResponse(json{{"current_guild_id", "g1"},
                                         {"last_notifications_update", newest},
                                         {"last_pinned_notifications_update", pinned}});
        bus.Publish(park::ParkBackendSimulationMessage(sender, reply, nullptr));
    }
    // Answers a list request. The reply itself says which list it holds, so pinned has to match
    // the request being answered.
    void Answer(bool pinned, std::vector<json> entries) {
        remote.Reply("getNotificationsForGuild", {{"Pinned", pinned}, {"Notifications", entries}});
    }
    // Counts the list requests since the test began, for both lists together.
    std::size_t Fetches() const { return remote.Params("getNotificationsForGuild").size(); }

    kernel::MessageBus bus;
    testing::RecordingRemote remote;
    GuildService service{remote};
    NoNotifications notifications;
    testing::FakeUserManager users{json{{"_id", "u1"}, {"username", "Ana"}}};
    platform::MemoryKeyValueStore store;
    // Declared after the bus, service, users and store it was given, and so destroyed before them.
    std::unique_ptr<GuildManager> manager;
    std::vector<std::string> journal;
    std::vector<kernel::MessageSubscriptionToken> tokens;
    kernel::MessageSender sender{this};
};

// The first opening costs one request per list. The second adds none, yet still journals two
// events, so cached lists are announced like fetched ones.
TEST_F(GuildNotificationManagerTest, ASecondOpeningIsServedFromTheCache) {
    Start();
    Chat().FetchGuildNotifications(true, false);
    Answer(true, {Note("5f00000000000000000000c2", 1, 100, true)});
    Chat().FetchGuildNotifications(false, false);
    Answer(false, {Note("5f00000000000000000000c1", 1, 90)});
    ASSERT_EQ(Fetches(), 2u);
    journal.clear();

    Chat().FetchGuildNotifications(true, false);
    Chat().FetchGuildNotifications(false, false);
    EXPECT_EQ(Fetches(), 2u);
    EXPECT_EQ(journal.size(), 2u);
}

// The newest list gives c1 and c2, the pinned one c0 and c2. The merge keeps c2 at its first place
// and appends c0, although its time of 10 is the earliest: merging doesn't sort.
TEST_F(GuildNotificationManagerTest, AnEntryInBothListsIsMergedOnceAfterTheNewest) {
    Start();
    Chat().FetchGuildNotifications(false, false);
    Answer(false, {Note("5f00000000000000000000c1", 1, 90), Note("5f00000000000000000000c2", 1, 95, true)});
    Chat().FetchGuildNotifications(true, false);
    Answer(true,
           {Note("5f00000000000000000000c0", 1, 10, true), Note("5f00000000000000000000c2", 1, 95, true)});
    EXPECT_EQ(journal.back(),
              "fetched 5f00000000000000000000c1 5f00000000000000000000c2 5f00000000000000000000c0 ");
}

// Own send at t = 200: the server stamps the chat 200; another member's message at 202 must refetch.
TEST_F(GuildNotificationManagerTest, OnlyChatNewerThanTheNewestEntrySeenRefetches) {
    Start();
    // Sets the starting stamps to 150; the journal is cleared after it, as these first stamps may
    // announce something themselves.
    News(150, 150);
    journal.clear();
    Chat().SendUserNotification("hi", GuildNotificationType::UserMessage);
    EXPECT_EQ(remote.Params("sendUserNotification").back(), (json{"g1", "hi", 1}));
    remote.Reply("sendUserNotification", true);
    // An accepted send fetches one list, the newest, which brings the player's own entry stamped
    // 200.
    ASSERT_EQ(Fetches(), 1u);
    Answer(false, {Note("5f00000000000000000000c1", 1, 200, false, "u1")});

    // 200 isn't later than the newest entry seen, so the player's own message causes no refetch,
    // but the stamp is still stored, as text.
    News(200, 150);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "ready newest"), 0);
    EXPECT_EQ(store.GetString(GuildNotificationManager::PP_LAST_UPDATE), "200");

    // 202 is later than 200, so someone else has written: exactly one "ready newest" appears, and
    // the chat counts as outdated.
    News(202, 150);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "ready newest"), 1);
    EXPECT_TRUE(Chat().NotificationsOutdated());
}

// Each success answer fetches both lists again, pinned first, which makes four requests for one
// pin and one delete.
TEST_F(GuildNotificationManagerTest, PinAndDeleteRefetchBothListsARefusedSendIsReported) {
    Start();
    Chat().PinNotification("5f00000000000000000000c1", true);
    remote.Reply("pinNotification", "success");
    Chat().DeleteNotification("5f00000000000000000000c1");
    remote.Reply("deleteNotification", "success");
    const auto fetches = remote.Params("getNotificationsForGuild");
    ASSERT_EQ(fetches.size(), 4u);
    EXPECT_EQ(fetches[0], (json{"g1", true}));
    EXPECT_EQ(fetches[1], (json{"g1", false}));

    Chat().SendUserNotification("hi", GuildNotificationType::UserMessage);
    // The server refuses by answering false, which is a completed call and not a transport error,
    // and it must still be reported.
    remote.Reply("sendUserNotification", false);
    remote.Fail("getNotificationsForGuild", "timeout");
    // The whole journal is compared, so this also shows that pinning and deleting announced
    // nothing before their lists arrived.
    EXPECT_EQ(journal, (std::vector<std::string>{"send failed", "fetch failed"}));
}

TEST_F(GuildNotificationManagerTest, StampsAreKeptAcrossStartsAndMarkTheChatOutdatedAfterLogin) {
    // Written before Start, as if left by an earlier session. The second value can't be read as a
    // number and must not stop the start.
    store.SetString(GuildNotificationManager::PP_LAST_UPDATE, "300");
    store.SetString(GuildNotificationManager::PP_LAST_PINNED_UPDATE, "not a number");
    Start();
    // The stored 300 equals the new stamp, so the newest list is current. The unreadable pinned
    // stamp counts as older than 10, so only that list is announced.
    News(300, 10);
    EXPECT_EQ(journal, (std::vector<std::string>{"ready pinned"}));
    EXPECT_FALSE(Chat().NotificationsOutdatedAfterLogin());
    News(301, 10);
    EXPECT_TRUE(Chat().NotificationsOutdatedAfterLogin());
    // Fetching the newest list clears the mark even when the answer is empty, so it is the answer
    // that counts and not its entries.
    Chat().FetchGuildNotifications(false, false);
    Answer(false, {});
    EXPECT_FALSE(Chat().NotificationsOutdatedAfterLogin());
}

// start_pack comes first in the guild's list, so its egg and fern precede the cake of party_pack,
// although the templates are the other way round. lost_pack has no template and adds nothing.
TEST_F(GuildNotificationManagerTest, UnlockedStickersFollowThePackOrderAndSkipUnknownPacks) {
    Start();
    EXPECT_EQ(Chat().GetUnlockedStickers(), (std::vector<std::string>{"egg", "fern", "cake"}));
}

// Type 10 is a system entry: the avatar in its params gives way to the butler and its text to a
// key ending in the type number, while the user name is still read. Type 1 keeps the avatar and
// text that were sent.
TEST(GuildNotificationTexts, SystemEntriesAreWordedByTypeMemberEntriesKeepTheirText) {
    auto system = platform::json::Read<VOGuildNotification>(Note("5f00000000000000000000c1", 10, 1));
    EXPECT_EQ(system.Type(), GuildNotificationType::MemberJoined);
    EXPECT_EQ(system.GetAvatar(), "char_butler");
    EXPECT_EQ(system.GetMessage(), "guild_not_10");
    EXPECT_EQ(system.GetUserName(), "Bo");
    auto own = platform::json::Read<VOGuildNotification>(Note("5f00000000000000000000c2", 1, 1));
    EXPECT_EQ(own.GetMessage(), "hello");
    EXPECT_EQ(own.GetAvatar(), "avatar_02");
    EXPECT_EQ(own.UserId(), "u2");
}

} // namespace
} // namespace mirelon::social

namespace mirelon::social {
namespace {

// Makes a member entry (type 1) by reading the JSON of Note, so the rules are tested on entries
// parsed like real ones.
VOGuildNotification Entry(const char* id, std::int64_t created, bool pinned, const char* user = "u2") {
    return platform::json::Read<VOGuildNotification>(Note(id, 1, created, pinned, user));
}

// c3 is pinned and leads despite its late time of 50. Then come c2 and c4, both at 20 and in their
// original order, and c1 at 30. Losing the stable order would swap equal entries.
TEST(GuildChatRules, PinnedEntriesComeFirstThenByTimeKeepingTheOrderOfEqualTimes) {
    const auto sorted = GuildChatRules::Sort(
        {Entry("5f00000000000000000000c1", 30, false), Entry("5f00000000000000000000c2", 20, false),
         Entry("5f00000000000000000000c3", 50, true), Entry("5f00000000000000000000c4", 20, false)});
    std::vector<std::string> ids;
    for (const VOGuildNotification& n : sorted) {
        // An id has 24 characters, so the part from position 22 is its last two, such as "c3".
        ids.push_back(n.Id().ToString().substr(22));
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"c3", "c2", "c4", "c1"}));
}

// The player is u1. A Member may delete only an entry of their own and pin none; CoLead and Lead
// may do both to another's entry. With nothing selected even a Lead may do neither.
TEST(GuildChatRules, PinningIsForLeadsDeletingAlsoForTheAuthor) {
    const VOGuildNotification own = Entry("5f00000000000000000000c1", 1, false, "u1");
    const VOGuildNotification other = Entry("5f00000000000000000000c2", 1, false, "u2");
    struct Case {
        GuildMemberRole role;
        const VOGuildNotification* selected;
        bool pin;
        bool remove;
    };
    const Case cases[] = {
        {GuildMemberRole::Member, &other, false, false}, {GuildMemberRole::Member, &own, false, true},
        {GuildMemberRole::CoLead, &other, true, true},   {GuildMemberRole::Lead, &other, true, true},
        {GuildMemberRole::Lead, nullptr, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GuildChatRules::CanPin(c.role, c.selected), c.pin);
        EXPECT_EQ(GuildChatRules::CanDelete(c.role, c.selected, "u1"), c.remove);
    }
}

// With three pinned and a limit of 3, a fourth pin is refused, but an entry already pinned passes,
// as selecting it means unpinning. A pinned list that isn't there yet sets no limit.
TEST(GuildChatRules, ThePinLimitHoldsForPinningOnly) {
    const std::vector<VOGuildNotification> three = {Entry("5f00000000000000000000c1", 1, true),
                                                    Entry("5f00000000000000000000c2", 1, true),
                                                    Entry("5f00000000000000000000c3", 1, true)};
    EXPECT_TRUE(GuildChatRules::PinLimitReached(Entry("5f00000000000000000000c4", 1, false), three, 3));
    EXPECT_FALSE(GuildChatRules::PinLimitReached(three.front(), three, 3)) << "unpinning";
    EXPECT_FALSE(
        GuildChatRules::PinLimitReached(Entry("5f00000000000000000000c4", 1, false), std::nullopt, 3));
    // Text made only of spaces can't be sent; spaces around real text don't matter.
    EXPECT_FALSE(GuildChatRules::Sendable("   "));
    EXPECT_TRUE(GuildChatRules::Sendable("  hi  "));
}

} // namespace
} // namespace mirelon::social
