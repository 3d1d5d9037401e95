/*
 * Executes the redeem and the reward command against a real manager, wallet, batch manager and
 * message bus, with fakes for the constants, the batch service and the network. A test first hands
 * the manager a player record through Points, then executes a command and compares what moved: the
 * points in manager and record, the premium in the wallet, the effect on the bus and the JSON for
 * the server. The clock stands still, so time-based output can be compared exactly. The wallet
 * belongs to the fixture and keeps its balance across the cases of one test, while the record is
 * replaced by each Points call.
 */
#include "features/videoads/VideoAdCommands.h"

#include "features/videoads/IVideoAdBonusItems.h"
#include "features/videoads/VideoAdService.h"
#include "features/videoads/VideoAdsManager.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/MessageBus.h"
#include "kernel/values/DateUtils.h"
#include "platform/ads/RewardedVideoNetwork.h"
#include "server/account/User.h"
#include "server/commands/BatchFakes.h"
#include "server/commands/BatchManager.h"
#include "server/seams/EffectMessage.h"
#include "server/util/VideoProof.h"
#include "server/wallet/PaymentManager.h"
#include "support/FakeServiceLocator.h"

#include <chrono>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::features {
namespace {

constexpr std::int64_t kNow = 1'900'000'000;
constexpr const char* kProofConstant = "0123456789012345678901234567890123456789";

// Number constants come from a map the tests may edit. GetNumber uses at(), which throws
// std::out_of_range for a missing key, so code that reads an optional constant has to ask
// HasConstant first.
class Constants : public kernel::IGameConstants {
public:
    float GetNumber(std::string_view key) const override { return values.at(std::string(key)); }
    const std::string& GetString(std::string_view) const override { return _empty; }
    bool HasConstant(std::string_view key) const override { return values.contains(std::string(key)); }
    bool HasStringConstant(std::string_view) const override { return false; }
    // Three points make one premium here; the expected numbers in the redeem tests follow from
    // that value.
    std::map<std::string, float> values{{"videoads_daily", 5}, {"videos_per_premium", 3}};

private:
    std::string _empty;
};

// The manager over a player record with a wallet and a batch, its commands executed for real.
class VideoAdCommandsTest : public ::testing::Test {
protected:
    // The bus and the batch manager are put into the locator before anything is initialized or
    // executed, so that commands can find them there.
    VideoAdCommandsTest() {
        locator.Provide<kernel::IMessageBus>(&bus);
        locator.Provide<server::IBatchManager>(&batches);
        batches.Initialize();
        wallet.Initialize();
        // The second amount is the premium balance: the 4 from which the redeem test starts
        // counting.
        wallet.OnUserDataReceived(server::Balance(100, 4, 0, 0, 0, 0));
        manager.Initialize();
        tokens.push_back(bus.Subscribe<server::EffectMessage>(
            [this](const server::EffectMessage& m) { effects.push_back(m.Effect); }));
    }
    // Each call makes a new record, so no points carry over from an earlier case. The fixture
    // shares the record with the manager and can therefore read back what the manager writes to
    // it.
    void Points(std::int32_t points) {
        record = std::make_shared<server::User>();
        record->VideoAdPoints(points);
        manager.OnUserData(record);
    }

    testing::FakeServiceLocator locator;
    kernel::MessageBus bus;
    testing::FakeBatchService service;
    server::BatchManager batches{bus, &service};
    server::PaymentManager wallet{nullptr, bus, nullptr};
    Constants constants;
    kernel::DateUtils clock{[] { return kernel::UtcTime(std::chrono::seconds(kNow)); },
                            [] { return kernel::TimeSpan{}; }};
    server::VideoProof proof{kProofConstant};
    platform::LocalVideoNetwork network;
    // This consent prompt accepts at once, so no test here waits for an answer.
    VideoAdService ads{network, VideoAdService::Settings{}, [](auto accept, auto) { accept(); }};
    // Declared after the bus, clock, constants, service and wallet it is built on: members are
    // constructed in this order and destroyed in reverse, so the manager goes first.
    VideoAdsManager manager{bus, &clock, kernel::Later<kernel::IGameConstants>(constants),
                            kernel::Later<VideoAdService>(ads),
                            kernel::Later<server::IBalanceProvider>(wallet)};
    std::shared_ptr<server::User> record;
    std::vector<server::CollectEffect> effects;
    std::vector<kernel::MessageSubscriptionToken> tokens;
};

TEST_F(VideoAdCommandsTest, RedeemingTurnsWholeSetsOfPointsIntoPremiumAndKeepsTheRest) {
    struct Case {
        std::int32_t points;
        std::int32_t premium;
        std::int32_t left;
    };
    // Running premium balance. The wallet is not reset between the cases, so it goes 4 + 2 = 6,
    // then 6 + 0 = 6, then 6 + 1 = 7.
    std::int64_t held = 4;
    // With three points a unit, 7 points give 7 / 3 = 2 premium and leave 1; 2 points are too few
    // and stay; 3 points give 1 and leave nothing.
    for (const Case& c : {Case{7, 2, 1}, Case{2, 0, 2}, Case{3, 1, 0}}) {
        SCOPED_TRACE(c.points);
        Points(c.points);
        effects.clear();
        auto command = std::make_shared<RedeemVideoPointsCommand>(manager, &constants, &wallet);
        ASSERT_TRUE(command->Execute().Ok());
        EXPECT_EQ(command->Premium(), c.premium);
        EXPECT_EQ(manager.VideoPoints(), c.left);
        EXPECT_EQ(record->VideoAdPoints(), c.left) << "the player record follows";
        held += c.premium;
        EXPECT_EQ(wallet.Balance().BalancePremium(), held);
        // No store was passed to the command, so "action_params" is null rather than an empty
        // list.
        EXPECT_EQ(command->TransferData(),
                  (nlohmann::json{{"command_name", "redeemVideoPoints"}, {"action_params", nullptr}}));
        ASSERT_EQ(effects.size(), 1u) << "the flight plays also for no premium";
        EXPECT_EQ(effects[0].Sprite, "ammonit_big");
        EXPECT_EQ(effects[0].Amount, c.premium);
    }
    // From here HasConstant answers false and GetNumber would throw, so the command has to get by
    // without reading the value.
    constants.values.erase("videos_per_premium");
    Points(5);
    std::make_shared<RedeemVideoPointsCommand>(manager, &constants, &wallet)->Execute();
    EXPECT_EQ(manager.VideoPoints(), 5) << "without the constant nothing is redeemed";
}

// The store grants the bonus items of the redeemed units; "action_params" carries its grants, an
// empty list stays a list, and no store rule sends null.
TEST_F(VideoAdCommandsTest, RedeemingSendsTheStoresBonusGrants) {
    struct Store : features::IVideoAdBonusItems {
        // Notes the premium it was asked for and returns the prepared answer. An empty optional
        // and an empty vector are different answers: the first is sent as null, the second as [].
        std::optional<std::vector<nlohmann::json>> GrantVideoAdRewards(std::int32_t premium) override {
            asked.push_back(premium);
            return answer;
        }
        std::optional<std::vector<nlohmann::json>> answer;
        std::vector<std::int32_t> asked;
    };
    const nlohmann::json stack = {{"user_product_id", "5f00000000000000000000aa"}};
    struct Case {
        std::optional<std::vector<nlohmann::json>> answer;
        nlohmann::json sent;
    };
    for (const Case& c :
         {Case{std::vector<nlohmann::json>{stack, stack}, nlohmann::json::array({stack, stack})},
          Case{std::vector<nlohmann::json>{}, nlohmann::json::array()}, Case{std::nullopt, nullptr}}) {
        SCOPED_TRACE(c.sent.dump());
        Store store;
        store.answer = c.answer;
        Points(7);
        // The command gets a plain pointer to the store, which is declared before it and so
        // outlives this local handle.
        auto command = std::make_shared<RedeemVideoPointsCommand>(manager, &constants, &wallet, &store);
        ASSERT_TRUE(command->Execute().Ok());
        // The store is asked exactly once, and with the premium (7 / 3 = 2), not with the points.
        EXPECT_EQ(store.asked, std::vector<std::int32_t>{2});
        EXPECT_EQ(command->TransferData()["action_params"], c.sent);
    }
}

TEST_F(VideoAdCommandsTest, AWatchedUserVideoEarnsAPointAndIsProvenToTheServer) {
    Points(2);
    // Read before the command runs, so the check below compares against a difference and does not
    // depend on the daily limit.
    const std::int32_t left = manager.UserVideosLeft();
    auto command = std::make_shared<ReceiveVideoAdRewardsCommand>(manager, proof, clock);
    ASSERT_TRUE(command->Execute().Ok());
    EXPECT_EQ(manager.VideoPoints(), 3);
    EXPECT_EQ(manager.UserVideosLeft(), left - 1);
    // The hash has to be made from the same second that is sent as the timestamp. Because the
    // clock is fixed at kNow, the test can compute the expected hash with the same proof object.
    EXPECT_EQ(command->TransferData(), (nlohmann::json{{"command_name", "receiveVideoRewards"},
                                                       {"video_hash", proof.Hash(kNow)},
                                                       {"timestamp", kNow}}));
}

} // namespace
} // namespace mirelon::features
