#include "kernel/services/MessageBus.h"
#include "park/land/BuyExtensionCommand.h"
#include "park/land/ExtensionManager.h"
#include "park/land/ExtensionPurchase.h"
#include "park/land/ParkExtendedMessage.h"
#include "park/placement/PlacementCommandSeams.h"
#include "park/records/VOPark.h"
#include "park/records/VOParkTemplate.h"
#include "platform/json/Reader.h"
#include "server/account/AccountFakes.h"
#include "server/account/IStatistics.h"
#include "server/account/UserService.h"
#include "server/commands/BatchFakes.h"
#include "server/commands/BatchManager.h"
#include "server/transport/IRemoteServices.h"
#include "server/transport/StandardJsonConverter.h"
#include "server/transport/WebMessage.h"
#include "server/wallet/PaymentManager.h"
#include "support/FakeServiceLocator.h"
#include "support/RecordedStatistics.h"
#include "support/RecordingRemote.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::park {
namespace {

using json = nlohmann::json;

using RecordedStats = mirelon::testing::RecordedStatistics;

class Players : public testing::FakeUserManager {
public:
    server::UserService& GetUserService() override { return service; }
    testing::RecordingRemote remote;
    server::UserService service{remote, nullptr};
};

class BuyExtensionTest : public ::testing::Test {
protected:
    BuyExtensionTest() {
        locator.Provide<kernel::IMessageBus>(&bus);
        locator.Provide<server::IBatchManager>(&batches);
        locator.Provide<server::IStatistics>(&stats);
        locator.Provide<server::IBalanceProvider>(&wallet);
        locator.Provide<server::IUserManager>(&players);
        locator.Provide<IExtensionManager>(&extensions);
        batches.Initialize();
        wallet.Initialize();
        wallet.OnUserDataReceived(server::Balance(500, 40, 0, 0, 0, 0));
        extensions.Initialize();
        platform::json::Read(json{{"_id", "park_main"},
                                  {"extensions",
                                   {{{"_id", "extension002"},
                                     {"price", 500},
                                     {"currency", "default"},
                                     {"cell_x", 40},
                                     {"cell_y", 20},
                                     {"width", 10},
                                     {"height", 7}},
                                    {{"_id", "extension003"},
                                     {"price", 41},
                                     {"currency", "diamonds"},
                                     {"cell_x", 50},
                                     {"cell_y", 20},
                                     {"width", 10},
                                     {"height", 10}},
                                    {{"_id", "extension004"},
                                     {"price", -1},
                                     {"currency", "default"},
                                     {"cell_x", 60},
                                     {"cell_y", 20},
                                     {"width", 10},
                                     {"height", 10}}}}},
                             templ);
        park->AvailableExtensions = {"extension002", "extension003", "extension004"};
        extensions.SetPark(park, &templ);
        token = bus.Subscribe<ShowTextEffectMessageMessage>([this](const ShowTextEffectMessageMessage& m) {
            texts.push_back(m.Text + "@" + m.At.ToString());
        });
    }
    const IParkExtension& Extension(const char* id) { return *extensions.GetExtension(kernel::MongoId(id)); }
    bool Open(const char* id) {
        const IParkExtension& e = Extension(id);
        return extensions.IsPositionUnlocked(e.CellX(), e.CellY());
    }
    // Sends the lazy batch and answers its one entry with the payment result.
    void Answer(const json& payment) {
        batches.LazyBatch().Execute();
        ASSERT_FALSE(service.sent.empty());
        service.ReplyJson({{"batch",
                            {{{"action", "buyExtension"},
                              {"success", true},
                              {"created_object_id", ""},
                              {"data", payment}}}},
                           {"batch_id", service.sent.back().batchId},
                           {"exception", nullptr}});
    }

    testing::FakeServiceLocator locator;
    kernel::MessageBus bus;
    testing::FakeBatchService service;
    server::BatchManager batches{bus, &service};
    RecordedStats stats;
    server::PaymentManager wallet{nullptr, bus, nullptr};
    Players players;
    ExtensionManager extensions{bus};
    VOParkTemplate templ;
    std::shared_ptr<VOPark> park = std::make_shared<VOPark>();
    kernel::MessageSubscriptionToken token;
    std::vector<std::string> texts;
};

TEST_F(BuyExtensionTest, AConfirmedPurchasePaysOpensTheAreaAndSendsTheCommand) {
    ASSERT_TRUE(ConfirmBuyExtension(extensions, Extension("extension002")));
    EXPECT_TRUE(Open("extension002"));
    EXPECT_EQ(park->UnlockedExtensions(), std::vector<std::string>{"extension002"});
    EXPECT_EQ(wallet.Balance().BalanceDefault(), 0);
    EXPECT_EQ(stats.GetStatValue("park_extended"), 1);
    EXPECT_EQ(texts, std::vector<std::string>{"-500@" + world::Cell::GetCell(45, 23).ToString()});

    batches.LazyBatch().Execute();
    ASSERT_EQ(service.sent.size(), 1u);
    EXPECT_EQ(service.sent[0].texts[0],
              R"({"command_name":"buyExtension","price_payed":500,"extension_id":"extension002"})");
    service.ReplyJson({{"batch",
                        {{{"action", "buyExtension"},
                          {"success", true},
                          {"created_object_id", ""},
                          {"data", {{"Result", 0}}}}}},
                       {"batch_id", service.sent.back().batchId},
                       {"exception", nullptr}});
    EXPECT_TRUE(Open("extension002"));
    EXPECT_TRUE(players.remote.Methods().empty());
}

TEST_F(BuyExtensionTest, APurchaseTheWalletOrPriceRefusesLeavesTheAreaLocked) {
    struct Case {
        const char* id;
        const char* why;
    };
    // extension003 is priced in premium (any currency but "default"), one more than the 40 held.
    const std::vector<Case> cases = {{"extension003", "premium balance"}, {"extension004", "negative price"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_FALSE(ConfirmBuyExtension(extensions, Extension(c.id)));
        EXPECT_FALSE(Open(c.id));
    }
    EXPECT_TRUE(park->UnlockedExtensions().empty());
    EXPECT_EQ(park->AvailableExtensions.size(), 3u);
    EXPECT_EQ(wallet.Balance().BalancePremium(), 40);
    EXPECT_EQ(batches.LazyBatch().QueuedCount(), 0u);
    EXPECT_TRUE(stats.stats.empty());
    EXPECT_TRUE(texts.empty());
}

TEST_F(BuyExtensionTest, AnOwnedExtensionIsNotBoughtTwice) {
    ASSERT_TRUE(ConfirmBuyExtension(extensions, Extension("extension002")));
    wallet.OnUserDataReceived(server::Balance(900, 40, 0, 0, 0, 0));
    EXPECT_FALSE(ConfirmBuyExtension(extensions, Extension("extension002")));
    EXPECT_EQ(wallet.Balance().BalanceDefault(), 900);
    EXPECT_EQ(batches.LazyBatch().QueuedCount(), 1u);
}

TEST_F(BuyExtensionTest, APaymentTheServerRefusesClosesTheAreaAgainAndRereadsTheWallet) {
    ASSERT_TRUE(ConfirmBuyExtension(extensions, Extension("extension002")));
    Answer({{"Result", 1}, {"error_reason", 2}, {"Exception", "balance too low"}});
    EXPECT_FALSE(Open("extension002"));
    EXPECT_TRUE(park->UnlockedExtensions().empty());
    EXPECT_EQ(park->AvailableExtensions,
              (std::vector<std::string>{"extension003", "extension004", "extension002"}));
    EXPECT_EQ(players.remote.Methods(), std::vector<std::string>{"getUser"});
}

TEST_F(BuyExtensionTest, AFailedEntryClosesTheAreaAgain) {
    ASSERT_TRUE(ConfirmBuyExtension(extensions, Extension("extension002")));
    batches.LazyBatch().Execute();
    ASSERT_EQ(service.sent.size(), 1u);
    service.Reply({false}, service.sent.back().batchId);
    EXPECT_FALSE(Open("extension002"));
    EXPECT_EQ(players.remote.Methods(), std::vector<std::string>{"getUser"});
}

} // namespace
} // namespace mirelon::park
