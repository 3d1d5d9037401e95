/*
 * Runs the real FriendManager between a recording remote and small fakes, and checks when it asks
 * for the friend list and what it makes of the answers. A test usually pushes a simulation reply
 * in with Simulate, answers the resulting request with ListAnswer, and then reads the manager or
 * the vectors that the fixture's bus subscriptions fill. The batch manager and the wallet are
 * real, so collected hearts can be followed into the balance and the sent commands. Recorded
 * requests add up over a whole test, which is why several checks compare with a count taken
 * earlier.
 */
#include "social/friends/FriendManager.h"

#include "kernel/messages/HudMessages.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/MessageBus.h"
#include "kernel/values/DateUtils.h"
#include "park/instances/IInstanceManager.h"
#include "park/simulation/ParkSimulationResponse.h"
#include "server/account/AccountFakes.h"
#include "server/commands/BatchFakes.h"
#include "server/commands/BatchManager.h"
#include "server/seams/IBoosterManager.h"
#include "server/seams/IUnlockManager.h"
#include "server/transport/StandardJsonConverter.h"
#include "server/wallet/Balance.h"
#include "server/wallet/PaymentManager.h"
#include "social/friends/FriendGiftPopups.h"
#include "social/friends/FriendMessages.h"
#include "social/friends/FriendService.h"
#include "support/FakeServiceLocator.h"
#include "support/RecordingRemote.h"
#include "ui/hud/UnlockMessages.h"

#include <chrono>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

namespace mirelon::social {
namespace {

using nlohmann::json;

constexpr const char* Me = "aaaaaaaaaaaaaaaaaaaaaaaa";
constexpr std::int64_t kNow = 1'900'000'000;

// Answers for the friends feature alone, through a flag the tests flip; other features read as
// locked.
class Unlocks : public server::IUnlockManager {
public:
    bool IsFeatureUnlocked(server::UnlockFeature feature) const override {
        return feature == server::UnlockFeature::friends && friends;
    }
    bool UnlockFeature(server::UnlockFeature) override { return false; }
    void LockFeature(server::UnlockFeature) override {}
    bool friends = true;
};

// Only IsOwn is meant to be consulted. Asking for the own or current instance throws, so a manager
// that began to depend on a loaded park would fail here instead of passing on a made-up one.
class Instances : public park::IInstanceManager {
public:
    park::Instance& Own() const override { throw std::logic_error("no instance"); }
    park::Instance* Friend() const override { return nullptr; }
    park::Instance& Current() const override { throw std::logic_error("no instance"); }
    bool IsOwn() const override { return own; }
    bool Switching() const override { return false; }
    world::IEntityManager* CurrentEntityManager() const override { return nullptr; }
    bool own = true;
};

class Boosters : public server::IBoosterManager {
public:
    std::size_t AvailableFriendBoosterCount() const override { return chests; }
    std::optional<kernel::MongoId> AddBooster(const std::string&) override { return std::nullopt; }
    std::vector<server::BoosterState> GetCurrentUserBooster() const override { return {}; }
    std::size_t chests = 0;
};

class Constants : public kernel::IGameConstants {
public:
    // An unknown key throws from at(), so a constant the test has not set cannot pass as zero.
    float GetNumber(std::string_view key) const override { return values.at(std::string(key)); }
    const std::string& GetString(std::string_view) const override { return _empty; }
    bool HasConstant(std::string_view key) const override { return values.contains(std::string(key)); }
    bool HasStringConstant(std::string_view) const override { return false; }
    std::map<std::string, float> values{{"friend_points_cap", 30}};

private:
    // GetString returns a reference, so the string has to live as long as the fake.
    std::string _empty;
};

// One friend entry of a "getFriends" answer: the player's side first or second, as servers vary.
json Friend(const std::string& id, const std::string& relation, int mine, int theirs, double received = 0) {
    // The states are those of the two sides: 3 and 3 is an accepted friendship, while mine 0 and
    // theirs 3 is an invitation the player has received. The player's entry starts with one
    // collected heart, to which the received ones are added.
    return {{"_id", id},
            {"login", "player " + id.substr(0, 2)},
            {"relation",
             {{"_id", relation},
              {"Friends",
               {{{"user_id", id}, {"State", theirs}},
                {{"user_id", Me}, {"State", mine}, {"received_points", received}, {"collected_points", 1}}}},
              {"Created", 1}}}};
}

// User ids are one character repeated 24 times, which keeps them clearly apart from relation ids
// such as "r1".
std::string Id(char c) {
    return std::string(24, c);
}

class FriendManagerTest : public ::testing::Test {
protected:
    FriendManagerTest() {
        locator.Provide<kernel::IMessageBus>(&bus);
        locator.Provide<server::IBatchManager>(&batches);
        batches.Initialize();
        wallet.Initialize();
        // The starting balance that the test of the waiting hearts adds to.
        Points(12);
        tokens.push_back(bus.Subscribe<kernel::ShowPopupMessage>([this](const kernel::ShowPopupMessage& m) {
            // Type and delay are joined into one text; to_string writes six decimals, so a delay
            // of 1 reads "@1.000000".
            popups.push_back(m.Type() + "@" + std::to_string(m.Delay()));
            // Holding the data lets a test call its OnClose later, as a closing popup would.
            popupData.push_back(m.Data());
        }));
        tokens.push_back(bus.Subscribe<kernel::FriendListRefreshMessage>([this](const auto&) {
            // Readers of the refresh: the HUD's view already sees the new list, the manager's own
            // list is still the old one.
            const auto hudView = manager.ListView().Friends();
            // -1 stands for no list at all, as opposed to an empty one. The first answer with
            // three friends therefore records {3, -1}: new list in the view, nothing yet in the
            // manager.
            refreshes.push_back({hudView ? static_cast<int>(hudView->size()) : -1,
                                 manager.Friends() ? static_cast<int>(manager.Friends()->size()) : -1});
        }));
        tokens.push_back(bus.Subscribe<GetFriendMessageCountMessage>(
            [this](const GetFriendMessageCountMessage& m) { countMessages.push_back(m.Counts); }));
        tokens.push_back(bus.Subscribe<FriendInviteResultMessage>(
            [this](const FriendInviteResultMessage& m) { inviteResults.push_back(m.Result); }));
    }

    // Replaces the whole balance; the hearts are the fourth amount, and the others stay fixed.
    void Points(std::int64_t points) { wallet.OnUserDataReceived(server::Balance(100, 4, 0, points, 0, 0)); }

    // The reply goes through the real converter, so the JSON keys are checked along with the
    // manager, and then straight to OnSimulation without the bus. A failed ASSERT leaves only this
    // helper, not the calling test.
    void Simulate(const json& reply) {
        const auto response = converter.DeserializeObject<park::ParkSimulationResponse>(reply.dump());
        ASSERT_TRUE(response);
        manager.OnSimulation(*response);
    }
    void ListAnswer(const json& friends) { remote.Reply("getFriends", {{"data", friends}}); }
    // Counts the requests since the fixture was built, answered or not.
    std::size_t FriendRequests() const { return remote.Params("getFriends").size(); }

    testing::FakeServiceLocator locator;
    kernel::MessageBus bus;
    testing::RecordingRemote remote;
    server::StandardJsonConverter converter;
    testing::FakeBatchService batchService;
    server::BatchManager batches{bus, &batchService};
    server::PaymentManager wallet{nullptr, bus, nullptr};
    Unlocks unlocks;
    Instances instances;
    testing::FakeUserManager users;
    Boosters boosters;
    Constants constants;
    kernel::DateUtils clock{[] { return kernel::UtcTime(std::chrono::seconds(kNow)); },
                            [] { return kernel::TimeSpan{}; }};
    FriendService service{remote};
    // Built after the services it is handed, since members are initialised in the order they are
    // declared.
    FriendManager manager{service,
                          bus,
                          &clock,
                          kernel::Later<server::IUnlockManager>(unlocks),
                          kernel::Later<park::IInstanceManager>(instances),
                          kernel::Later<server::IUserManager>(users),
                          kernel::Later<server::IBalanceProvider>(wallet),
                          kernel::Later<server::IBoosterManager>(boosters),
                          kernel::Later<kernel::IGameConstants>(constants)};
    std::vector<std::string> popups;
    std::vector<std::shared_ptr<kernel::INotificationData>> popupData;
    std::vector<std::pair<int, int>> refreshes;
    std::vector<std::vector<VOFriendMessageCount>> countMessages;
    std::vector<std::string> inviteResults;
    // Declared last and so destroyed first, before the vectors that the subscribed callbacks write
    // to.
    std::vector<kernel::MessageSubscriptionToken> tokens;
};

TEST_F(FriendManagerTest, ListRequestsFollowTheFeatureTheParkAndTheInvitationCount) {
    unlocks.friends = false;
    // An invitation in the news would normally be a reason to ask, so the missing request is due
    // to the lock alone.
    Simulate({{"friend_news", {{"current_invites", 1}}}});
    EXPECT_EQ(FriendRequests(), 0u) << "locked: no request";
    unlocks.friends = true;
    kernel::MessageSender sender(this);
    bus.Publish(ui::UnlockedNewFeatureMessage(sender, server::UnlockFeature::friends));
    ASSERT_EQ(FriendRequests(), 1u) << "the unlock asks at once";
    EXPECT_EQ(remote.Params("getFriends")[0], json::array({16, 0})) << "numbers, not texts";

    instances.own = false;
    // The gift would raise a popup in the own park, as the gift test shows; here the whole reply
    // is passed over.
    Simulate({{"friend_news", {{"received_gifts", {{{"invite_id", "r9"}, {"user_name", "x"}}}}}}});
    EXPECT_EQ(FriendRequests(), 1u) << "a friend's park changes nothing";
    EXPECT_TRUE(popups.empty()) << "not even the received-gift popup";
    instances.own = true;

    // Two invitations received in the list; the news count them as 3, then as 2 again.
    ListAnswer(
        json::array({Friend(Id('1'), "r1", 0, 3), Friend(Id('2'), "r2", 0, 3), Friend(Id('3'), "r3", 3, 3)}));
    EXPECT_EQ(refreshes, (std::vector<std::pair<int, int>>{{3, -1}}));
    // Counted from the list and not from the news: r1 and r2 are invitations received, r3 is
    // already accepted, which makes 2.
    EXPECT_EQ(manager.LastInviteCount(), 2);
    const std::size_t before = FriendRequests();
    // Zero differs from the held 2 as well, so a plain comparison of the counts would ask here.
    Simulate({{"friend_news", {{"current_invites", 0}}}});
    EXPECT_EQ(FriendRequests(), before) << "no invitations never ask";
    // No list arrives between these two replies, so the held count stays at 2 and each 3 causes a
    // request.
    Simulate({{"friend_news", {{"current_invites", 3}}}});
    Simulate({{"friend_news", {{"current_invites", 3}}}});
    EXPECT_EQ(FriendRequests(), before + 2) << "every reply asks while the counts differ";
    Simulate({{"friend_news", {{"current_invites", 2}}}});
    EXPECT_EQ(FriendRequests(), before + 2) << "the list's own count ends the requests";
    // A new list with the third invitation is counted anew.
    ListAnswer(
        json::array({Friend(Id('1'), "r1", 0, 3), Friend(Id('2'), "r2", 0, 3), Friend(Id('4'), "r4", 0, 3)}));
    // r1, r2 and r4 are now all invitations, so the news' 3 matches the held count and nothing is
    // asked.
    Simulate({{"friend_news", {{"current_invites", 3}}}});
    EXPECT_EQ(FriendRequests(), before + 2);
}

// A reload de-initialises and initialises the manager again: the simulation replies and the
// friends' unlock must still reach it, or the reloaded game never shows a friend list.
TEST_F(FriendManagerTest, AReloadedGameStillAsksForTheListFromTheBus) {
    kernel::MessageSender sender(this);
    const auto simulation = converter.DeserializeObject<park::ParkSimulationResponse>(
        json{{"friend_news", {{"current_invites", 1}}}}.dump());
    ASSERT_TRUE(simulation);
    manager.Initialize();
    // Fills the list first, so that DeInitialize has something to drop.
    manager.GetFriends(FriendManager::ListCount, 0);
    ListAnswer(json::array({Friend(Id('1'), "r1", 3, 3)}));
    manager.DeInitialize();
    EXPECT_FALSE(manager.Friends().has_value()) << "the list goes with the game";
    manager.Initialize();

    const std::size_t before = FriendRequests();
    // Published on the bus rather than passed through Simulate, because the subscription itself is
    // what has to survive the reload.
    bus.Publish(park::ParkBackendSimulationMessage(
        sender, std::make_shared<const park::ParkSimulationResponse>(*simulation), nullptr));
    EXPECT_EQ(FriendRequests(), before + 1) << "the first reply after the reload asks for the list";
    // The request from the simulation reply is still unanswered at this point; the unlock asks
    // regardless.
    bus.Publish(ui::UnlockedNewFeatureMessage(sender, server::UnlockFeature::friends));
    EXPECT_EQ(FriendRequests(), before + 2) << "so does the feature's unlock";
}

TEST_F(FriendManagerTest, WaitingHeartsAreFetchedFromTheRelationThePointNames) {
    // Even a reply without news asks for the list while none is held, which gives ListAnswer a
    // request to answer.
    Simulate(json::object());
    ListAnswer(json::array({Friend(Id('1'), "r1", 3, 3, 0), Friend(Id('2'), "r2", 3, 3, 3.5)}));
    // The point's invite id is a relation id; the friend with that user id does not exist.
    Simulate({{"friend_news",
               {{"points",
                 {{{"invite_id", "r2"}, {"received", 3}, {"collected", 1}},
                  {{"invite_id", "r1"}, {"received", 0}, {"collected", 1}}}}}}});
    // 12 hearts at the start plus the 3 named by the point. The amount comes from the news, not
    // from the 3.5 in the list, and r1 with nothing received adds nothing.
    EXPECT_EQ(wallet.Balance().GetBalance(server::Currency::Friend_point), 15);
    const VOFriend* second = manager.GetFriendWithId(kernel::MongoId(Id('2')));
    ASSERT_NE(second, nullptr);
    // The received hearts are emptied locally at once, without waiting for a new list; the one
    // collected heart remains, so the heart count is 0 + 1.
    EXPECT_EQ(second->Relation->OwnEntry(second->Id)->ReceivedPoints, 0.0f);
    EXPECT_EQ(second->Relation->GetHeartCount(second->Id), 1);
    // The fetch command is queued until this update sends the batch.
    batches.TimedUpdate(3.0f, false);
    ASSERT_EQ(batchService.sent.size(), 1u);
    // Exactly one command, carrying the relation id: an entry with 0 received must not produce
    // one.
    EXPECT_EQ(batchService.sent[0].payloads,
              json::array({{{"command_name", "fetchReceivedPoints"}, {"invite_id", "r2"}, {"amount", 3}}}));
}

TEST_F(FriendManagerTest, GiftPopupsComeBeforeTheListAndPendingGiftsOnceEach) {
    const json received = {{{"invite_id", "r1"},
                            {"user_name", "Fern"},
                            {"product_ids", {{{"mongo_id", "m1"}, {"template_id", "p1"}}}}}};
    // One reply does both jobs: it shows the received gift and asks for the first list, so the
    // popup does not wait for the friends.
    Simulate({{"friend_news", {{"received_gifts", received}}}});
    EXPECT_EQ(popups, std::vector<std::string>{"FriendsGiftRewardNotification@0.000000"});
    EXPECT_EQ(FriendRequests(), 1u);
    EXPECT_TRUE(manager.ReceivedGifts().empty()) << "the popup took them all";
    ListAnswer(json::array({Friend(Id('1'), "r1", 3, 3)}));
    popups.clear();

    // g0 has no products and stands before g1, which does. Only the front of the list counts, so
    // g1 is not offered in its place.
    const json emptyFirst = {
        {"pending_friend_gifts", {{{"_id", "g0"}, {"level", 1}}, {{"_id", "g1"}, {"product_ids", {"p1"}}}}}};
    Simulate(emptyFirst);
    EXPECT_TRUE(popups.empty()) << "only the first gift is looked at, and it offers nothing";
    const json twoGifts = {
        {"pending_friend_gifts",
         {{{"_id", "g1"}, {"product_ids", {"p1", "p2"}}}, {{"_id", "g2"}, {"product_ids", {"p3"}}}}}};
    Simulate(twoGifts);
    // The server repeats a pending gift in its replies until it is settled; the second reply must
    // not stack another popup for g1.
    Simulate(twoGifts);
    ASSERT_EQ(popups, std::vector<std::string>{"GiftSelectionNotification@1.000000"});
    // The popup's data arrives as the base type; the cast proves its kind and gives access to the
    // gift and the title.
    auto* data = dynamic_cast<GiftSelectionNotificationData*>(popupData.back().get());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->Gift.Id.ToString(), "g1");
    EXPECT_EQ(data->Title, "choose_friend_gift_title");
    // Closed without a choice: the next reply offers it again.
    struct Closed : kernel::INotification {
        void Close() override {}
    } closed;
    // Closing is reported through the data, and that report is what makes g1 eligible again.
    data->OnClose(closed);
    Simulate(twoGifts);
    EXPECT_EQ(popups.size(), 2u);
    // Gone from the server's list, the next one follows.
    Simulate({{"pending_friend_gifts", {{{"_id", "g2"}, {"product_ids", {"p3"}}}}}});
    // The second popup for g1 was not reported closed, yet g2 is offered: an open offer blocks its
    // own gift, not the next one.
    EXPECT_EQ(popups.size(), 3u);
}

TEST_F(FriendManagerTest, ChestCountHeartCapAndHelpQuestions) {
    struct Case {
        std::int64_t points;
        std::size_t chests;
        std::int32_t expected;
    };
    // Full tens of hearts plus the chests already owned: 19 hearts give 1, and 25 hearts with 2
    // chests give 2 + 2 = 4.
    for (const Case& c : {Case{9, 0, 0}, Case{10, 0, 1}, Case{19, 0, 1}, Case{25, 2, 4}}) {
        Points(c.points);
        boosters.chests = c.chests;
        EXPECT_EQ(manager.GetFriendChestCount(), c.expected)
            << c.points << " points, " << c.chests << " chests";
    }
    // The cap constant is 30 and is inclusive: 30 counts as full, 29 does not.
    Points(30);
    EXPECT_TRUE(manager.HasMaxFriendPoints()) << "at the cap";
    Points(29);
    EXPECT_FALSE(manager.HasMaxFriendPoints());

    Simulate(json::object());
    ListAnswer(json::array({Friend(Id('1'), "r1", 3, 3)}));
    EXPECT_TRUE(manager.CanStillHelpFriend(manager.Friends()->front()));
    EXPECT_FALSE(manager.CanStillHelpFriends()) << "one friend is not enough";
    // A list is held by now, so the test asks for the next one itself.
    manager.GetFriends(16, 0);
    ListAnswer(json::array({Friend(Id('1'), "r1", 0, 3), Friend(Id('2'), "r2", 3, 3)}));
    // Two entries are enough here although the first is only an invitation; the friend to visit is
    // chosen separately below.
    EXPECT_TRUE(manager.CanStillHelpFriends());
    ASSERT_NE(manager.GetNotYetHelpedFriend(), nullptr);
    EXPECT_EQ(manager.GetNotYetHelpedFriend()->Id.ToString(), Id('2')) << "the invitation is skipped";
    // Stamps the player's help on the held list at the clock's time. The last accepted friend is
    // then done for today, and the result is null, which callers have to expect.
    manager.MutableFriends()->back().Relation->SetFriendHelped(kernel::MongoId(Id('2')), clock);
    EXPECT_EQ(manager.GetNotYetHelpedFriend(), nullptr);
    EXPECT_EQ(manager.DetermineHelpImageString(manager.Friends()->back()), "help_icn_2");
}

TEST_F(FriendManagerTest, MessageCountShapesAndInviteAnswers) {
    // An empty id asks for the counts of all friends and sends no parameter; a given id is sent as
    // the only one.
    manager.GetMessageCount("");
    manager.GetMessageCount(Id('1'));
    EXPECT_EQ(remote.Params("getMessageCount"), (std::vector<json>{json::array(), json::array({Id('1')})}));
    // Each shape goes to its own call object: a list to the general one, an object to the friend one.
    remote.Reply("getMessageCount", json::array({{{"friendId", Id('2')}, {"count", 4}}}));
    remote.Reply("getMessageCount", {{"friendId", Id('1')}, {"count", 2}});
    ASSERT_TRUE(manager.FriendMessageCounts());
    ASSERT_EQ(manager.FriendMessageCounts()->size(), 2u);
    // The single answer for friend 1 is added behind friend 2 from the general answer, so the held
    // list grows to two.
    EXPECT_EQ((*manager.FriendMessageCounts())[1].Count, 2);
    ASSERT_EQ(countMessages.size(), 2u);
    EXPECT_EQ(countMessages[1].size(), 1u) << "one friend's answer is published alone";
    manager.GetMessageCount(Id('2'));
    remote.Reply("getMessageCount", {{"friendId", Id('2')}, {"count", 0}});
    EXPECT_EQ(manager.FriendMessageCounts()->size(), 2u);
    // Friend 2 is found by id and updated in place: the size stays 2, and a count of 0 is kept as
    // an entry, not removed.
    EXPECT_EQ((*manager.FriendMessageCounts())[0].Count, 0) << "the held count is overwritten";

    manager.CreateInvite(Id('5'), InviteTypes::id);
    EXPECT_EQ(remote.Params("createInvite")[0], json::array({Id('5'), "id"}));
    // The server's text is passed on as it is, but only an accepted invitation is followed by a
    // new list.
    remote.Reply("createInvite", "limit");
    EXPECT_EQ(FriendRequests(), 0u) << "a refusal asks for no list";
    manager.AcceptInvite("r1");
    remote.Reply("acceptInvite", "ok");
    EXPECT_EQ(FriendRequests(), 1u);
    EXPECT_EQ(inviteResults, (std::vector<std::string>{"limit", "ok"}));
}

// Codes 1 and 7 have results of their own; 0 and 9 show that other codes end in the default error
// and not in an empty text.
TEST(FriendMessageStatusTest, SendStatusesMapToTheirTexts) {
    EXPECT_EQ(FriendMessageStatusKey(1), "");
    EXPECT_EQ(FriendMessageStatusKey(7), "friend_message_response_error_double_message");
    EXPECT_EQ(FriendMessageStatusKey(0), "friend_message_response_error_default");
    EXPECT_EQ(FriendMessageStatusKey(9), "friend_message_response_error_default");
}

} // namespace
} // namespace mirelon::social
