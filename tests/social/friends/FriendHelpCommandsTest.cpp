/*
 * Checks what helping a friend does locally and what it sends to the server, for a finished game,
 * a paid completion and a paid help for the whole list. The fixture joins a real friend manager,
 * wallet and batch manager over fake transports. A command or request marks friends, books friend
 * points and takes premium at once; the server command waits in the batch until Sent() flushes it.
 * Each test compares these effects with the balances and the list the fixture starts from. The XP
 * formula is tested apart, without the fixture.
 */
#include "social/friends/visit/FriendHelpCommands.h"

#include "kernel/services/IGameConstants.h"
#include "kernel/services/MessageBus.h"
#include "kernel/values/DateUtils.h"
#include "park/objects/IPremiumAccountBonuses.h"
#include "server/account/AccountFakes.h"
#include "server/commands/BatchFakes.h"
#include "server/commands/BatchManager.h"
#include "server/transport/StandardJsonConverter.h"
#include "server/wallet/Balance.h"
#include "server/wallet/PaymentManager.h"
#include "server/wallet/VOBuyOption.h"
#include "social/friends/FriendManager.h"
#include "social/friends/FriendService.h"
#include "support/FakeServiceLocator.h"
#include "support/RecordedStatistics.h"
#include "support/RecordingRemote.h"

#include <chrono>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::social {
namespace {

using nlohmann::json;

constexpr const char* Me = "aaaaaaaaaaaaaaaaaaaaaaaa";
constexpr std::int64_t kNow = 1'900'000'000;

// Looks numbers up in a map the test can replace. GetNumber throws for an absent key, so a test
// that replaces the map must put back the keys its code reads without asking HasConstant first.
class Constants : public kernel::IGameConstants {
public:
    float GetNumber(std::string_view key) const override { return values.at(std::string(key)); }
    const std::string& GetString(std::string_view) const override { return _empty; }
    bool HasConstant(std::string_view key) const override { return values.contains(std::string(key)); }
    bool HasStringConstant(std::string_view) const override { return false; }
    std::map<std::string, float> values{{"friend_help_xp_base", 10}, {"friend_help_xp_increase", 2.5f}};

private:
    std::string _empty;
};

class HelpAllBonus : public park::IPremiumAccountBonusManager {
public:
    std::optional<park::PremiumAccountDurationBonus>
    GetActiveDurationBonus(park::PremiumDurationBonusType) const override {
        return std::nullopt;
    }
    std::optional<park::PremiumAccountBalanceBonus>
    GetActiveBalanceBonus(park::PremiumBalanceBonusType type) const override {
        // A percent of zero means no bonus, so tests that leave the field alone pay the full
        // price.
        if (type == park::PremiumBalanceBonusType::HelpAllFriends && percent > 0) {
            return park::PremiumAccountBalanceBonus{percent};
        }
        return std::nullopt;
    }
    std::int32_t percent = 0;
};

// The states come in the order player, then friend: Friend('e', 0, 3) is an invitation the player
// has not accepted. The relation id is "r" plus the letter, so payloads show whether a relation id
// or a user id was sent.
json Friend(char id, int mine, int theirs, std::optional<std::int64_t> helped = std::nullopt) {
    json own = {{"user_id", Me}, {"State", mine}};
    if (helped) {
        own["job_done_date"] = *helped;
    }
    return {{"_id", std::string(24, id)},
            {"login", std::string(1, id)},
            {"relation",
             {{"_id", std::string("r") + id},
              {"Friends", {{{"user_id", std::string(24, id)}, {"State", theirs}}, own}}}}};
}

// The manager with a list, the wallet with friend points and buy options, and a batch.
class FriendHelpCommandsTest : public ::testing::Test {
protected:
    // The members are already built here. The locator and the wallet are filled before the list
    // arrives, so each test starts with prices, balances and friends in place.
    FriendHelpCommandsTest() {
        locator.Provide<kernel::IMessageBus>(&bus);
        locator.Provide<server::IBatchManager>(&batches);
        locator.Provide<server::IStatistics>(&statistics);
        locator.Provide<server::IBalanceProvider>(&wallet);
        batches.Initialize();
        wallet.Initialize();
        // The tests build on two of these amounts: 40 premium and 12 friend points.
        wallet.OnUserDataReceived(server::Balance(100, 40, 0, 12, 0, 0));
        const auto options = converter.DeserializeObject<std::vector<server::VOBuyOption>>(
            R"([{"_id": "complete_friend_jobs", "price": {"price": 10, "Currency": "premium"}},
                {"_id": "complete_all_friend_jobs", "price": {"price": 3, "Currency": "premium"}}])");
        wallet.OnBuyOptionsReceived(*options);
        // The wallet fills two roles, as the source of balances and as the payment service, so a
        // price paid through one shows in the other.
        services.Friends = &manager;
        services.Wallet = &wallet;
        services.Constants = &constants;
        services.Users = &users;
        services.Payment = &wallet;
        services.Bonuses = &bonus;
        // Three accepted friends (one helped today), one invitation received.
        manager.GetFriends(16, 0);
        remote.Reply("getFriends", {{"data",
                                     {Friend('b', 3, 3), Friend('c', 3, 3, kNow - 60), Friend('d', 3, 3),
                                      Friend('e', 0, 3)}}});
    }

    std::int64_t Points() const { return wallet.Balance().GetBalance(server::Currency::Friend_point); }
    // Moves the batch clock on by three seconds to flush waiting commands, then returns the
    // payloads of the newest batch, or null JSON if none was sent. If nothing new was waiting, the
    // previous batch comes back again.
    json Sent() {
        batches.TimedUpdate(3.0f, false);
        return batchService.sent.empty() ? json() : batchService.sent.back().payloads;
    }
    // The id must be in the list, because the lookup result is dereferenced unchecked. It reads
    // the manager's live record, so marks set by a command are visible.
    const VOFriend& Listed(char id) { return *manager.GetFriendWithId(kernel::MongoId(std::string(24, id))); }
    bool HelpedToday(char id) { return Listed(id).Relation->HelpedFriend(Listed(id).Id, clock); }

    testing::FakeServiceLocator locator;
    kernel::MessageBus bus;
    testing::RecordingRemote remote;
    server::StandardJsonConverter converter;
    testing::FakeBatchService batchService;
    server::BatchManager batches{bus, &batchService};
    server::PaymentManager wallet{nullptr, bus, nullptr};
    testing::RecordedStatistics statistics;
    testing::FakeUserManager users;
    Constants constants;
    HelpAllBonus bonus;
    kernel::DateUtils clock{[] { return kernel::UtcTime(std::chrono::seconds(kNow)); },
                            [] { return kernel::TimeSpan{}; }};
    FriendService service{remote};
    FriendManager manager{service, bus, &clock};
    FriendHelpServices services;
};

// The increase counts from the second level on: 10 + 2.5 × 9 = 32.5 gives 32 at level 10, while
// level 1 gives the bare base. Without constants the result is 0.
TEST(FriendHelpXpTest, BasePlusIncreasePerLevelFloored) {
    Constants constants;
    struct Case {
        float base, increase;
        std::int32_t level, xp;
    };
    for (const Case& c :
         {Case{10, 2.5f, 1, 10}, Case{10, 2.5f, 10, 32}, Case{10.9f, 0, 1, 10}, Case{-5, 0, 1, -5}}) {
        constants.values = {{"friend_help_xp_base", c.base}, {"friend_help_xp_increase", c.increase}};
        EXPECT_EQ(FriendHelpXp(&constants, c.level), c.xp)
            << c.base << " + " << c.increase << " at " << c.level;
    }
    EXPECT_EQ(FriendHelpXp(nullptr, 5), 0);
}

TEST_F(FriendHelpCommandsTest, AFinishedGameMarksTheFriendBooksAHeartAndAsksForTheList) {
    // The effects below are checked before any server reply, so they must happen inside Execute().
    auto command =
        std::make_shared<FriendJobDoneCommand>(Listed('b'), "fossils", platform::Vector3{}, services);
    command->Execute();
    EXPECT_TRUE(HelpedToday('b'));
    // 12 from the fixture plus one.
    EXPECT_EQ(Points(), 13);
    EXPECT_EQ(statistics.GetStatValue("friends_helped"), 1.0f);
    EXPECT_EQ(Sent(), json::array({{{"command_name", "friendJobDone"},
                                    {"invite_id", "rb"},
                                    {"count", 1},
                                    {"game_type", "fossils"}}}));
    // Taken as a starting count, because the fixture has already asked for the list once.
    const std::size_t lists = remote.Params("getFriends").size();
    batchService.Reply({true});
    EXPECT_EQ(remote.Params("getFriends").size(), lists + 1) << "the server's yes asks for the list";

    // Without a game name the key is left out; a friend no longer listed still gets its help
    // sent with the visited record's relation, and nothing local changes.
    json gone = Friend('z', 3, 3);
    // Parsed from JSON directly and not given to the manager, so looking up 'z' in the list finds
    // nothing.
    VOFriend visited = *converter.DeserializeObject<VOFriend>(gone.dump());
    auto unlisted = std::make_shared<FriendJobDoneCommand>(visited, "", platform::Vector3{}, services);
    unlisted->Execute();
    EXPECT_EQ(Sent(), json::array({{{"command_name", "friendJobDone"}, {"invite_id", "rz"}, {"count", 1}}}));
    EXPECT_EQ(Points(), 14) << "the heart is booked all the same";
}

TEST_F(FriendHelpCommandsTest, HelpAllCountsOnlyAcceptedFriendsNotHelpedToday) {
    auto request = std::make_shared<CompleteAllFriendJobsRequest>(platform::Vector3{}, services);
    ASSERT_NE(request->SelectedPrice(), nullptr);
    EXPECT_EQ(request->SelectedPrice()->Price(), 6u)
        << "2 × 3: the helped friend and the invitation are not counted";
    ASSERT_TRUE(request->ValidatePrice(true));
    EXPECT_EQ(request->Helped(), 2);
    // One point for each of the two friends helped, 12 + 2, while the premium falls from 40 by the
    // price of 6.
    EXPECT_EQ(Points(), 14);
    EXPECT_EQ(statistics.GetStatValue("friends_helped"), 2.0f);
    EXPECT_EQ(wallet.Balance().GetBalance(server::Currency::Premium), 34);
    EXPECT_TRUE(HelpedToday('b'));
    EXPECT_TRUE(HelpedToday('d'));
    EXPECT_FALSE(Listed('e').Relation->OwnEntry(Listed('e').Id)->JobDoneDate)
        << "the invitation stays unmarked";
    // One command covers both friends; no separate friendJobDone goes out for 'b' or 'd'.
    EXPECT_EQ(Sent(), json::array({{{"command_name", "completeAllFriendJobs"}, {"price_payed", 6}}}));

    // Everybody helped: nothing left to pay for.
    EXPECT_EQ(CompleteAllFriendJobsRequest::CalcPrice(services)->Price(), 0u);
}

TEST_F(FriendHelpCommandsTest, HelpAllPriceLessThePremiumBonusAndThePaidCompletion) {
    // Fifty percent of the price 6 is 3. CalcPrice() only computes and takes no payment, so the
    // balance is still 40 for the purchase below.
    bonus.percent = 50;
    EXPECT_EQ(CompleteAllFriendJobsRequest::CalcPrice(services)->Price(), 3u) << "6 less the bonus of 3";
    bonus.percent = 0;

    int finished = 0;
    // The callback stands for the work that follows a completed help; counting its calls shows
    // that it runs once.
    auto paid = std::make_shared<CompleteFriendJobsRequest>(
        Listed('d'), [&] { ++finished; }, platform::Vector3{}, services);
    ASSERT_TRUE(paid->ValidatePrice(true));
    EXPECT_EQ(finished, 1) << "every step done at once";
    EXPECT_TRUE(HelpedToday('d'));
    EXPECT_EQ(Points(), 13);
    EXPECT_EQ(wallet.Balance().GetBalance(server::Currency::Premium), 30);
    // This command names the friend by user id, unlike friendJobDone, which sends the relation id
    // as invite_id. The price of 10 matches the fall in premium from 40 to 30.
    EXPECT_EQ(Sent(), json::array({{{"command_name", "completeFriendJobs"},
                                    {"price_payed", 10},
                                    {"friend_id", std::string(24, 'd')},
                                    {"jobs_done", 1}}}))
        << "and no friendJobDone";
}

} // namespace
} // namespace mirelon::social
