/*
 * Buys a park with BuyParkCommand against the local server, once at the price the server asks and
 * once at a price it refuses. The fixture gives client and server the same balance and the same
 * unlocked park, and routes user calls to the server through a real UserService. The command pays
 * and unlocks on the client at once, then the tests step until the server's answer has been dealt
 * with and look at both sides.
 */
#include "park/construction/BuyParkCommand.h"
#include "park/construction/ConstructionSeams.h"
#include "park/records/AllParksManager.h"
#include "park/records/ParkType.h"
#include "park/records/VOParkTemplate.h"
#include "platform/json/Reader.h"
#include "server/account/AccountFakes.h"
#include "server/account/UserService.h"
#include "server/commands/BatchManager.h"
#include "server/transport/CorvaneJsonCallImpl.h"
#include "server/wallet/PaymentManager.h"
#include "support/FakeGameConstants.h"
#include "support/TransportFixture.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace mirelon::park {
namespace {

// The player service as far as the purchase uses it: the user calls go to the local server.
class Players : public testing::FakeUserManager {
public:
    // Built on the fixture's remote services, so that getUser shows up among the calls the local
    // server records.
    explicit Players(server::IRemoteServices& remoting) : service(remoting, nullptr) {}
    server::UserService& GetUserService() override { return service; }
    server::UserService service;
};

// A discount the server does not run: the client pays less than the server asks.
class StaleDiscount : public IParkUnlockDiscount, public IParkUnlockDiscounts {
public:
    // Names no park, yet the halved price is still charged for park_jurassic in the test below.
    std::optional<ParkType> DiscountedParkType() const override { return std::nullopt; }
    // Halves the price, so 250 becomes 125. The wallet's 300 covers that, and the client has no
    // reason of its own to stop the purchase.
    server::VOPrice GetDiscountedPrice(const server::VOPrice& price) const override {
        return server::VOPrice(price.Price() / 2, price.Currency(), false, true);
    }
    // The object is both the list of discounts and its only entry, so one registration in the
    // locator is enough.
    std::vector<const IParkUnlockDiscount*> ActiveParkUnlockDiscounts() const override { return {this}; }
};

class BuyParkIntegrationTest : public testing::BatchFixture {
protected:
    BuyParkIntegrationTest() {
        server.Rpc().WithState([](localserver::ServerState& state) {
            // The 300 premium covers the full price of 250, so a refusal in these tests is not for
            // lack of money.
            state.documents["accounts"]["acc-1"] = {
                {"record",
                 {{"current_level", 30},
                  {"balance", {{"balance_default", 5}, {"balance_premium", 300}}},
                  {"unlocked_parks", {"park_main"}}}}};
        });
        locator.Provide<server::IBalanceProvider>(&wallet);
        locator.Provide<kernel::IGameConstants>(&constants);
        locator.Provide<IAllParksManager>(&parks);
        locator.Provide<server::IUserManager>(&players);
        // The tests here never execute a batch by hand; they only step, so the batches have to be
        // ticked along with the steps.
        TickBatches();
        wallet.Initialize();
        VOParkTemplate main;
        platform::json::Read(nlohmann::json{{"_id", "park_main"}, {"type", 0}}, main);
        platform::json::Read(nlohmann::json{{"_id", "park_jurassic"}, {"type", 6}}, jurassic);
        // The client must know the template of park_jurassic as well as the main park before it
        // can unlock it.
        parks.SetParkTemplates({main, jurassic});
        // Mirrors the server's unlocked_parks, so both sides start with the main park alone.
        parks.UnlockPark("park_main");

        LogIn();
        // Same figures as the server's record, 5 default and 300 premium, so differences seen
        // later come from the purchase.
        wallet.OnUserDataReceived(server::Balance(5, 300, 0, 0, 0, 0));
    }

    bool Unlocked(const std::string& id) const {
        const auto* list = parks.UnlockedParks();
        return std::find(list->begin(), list->end(), id) != list->end();
    }

    testing::FakeGameConstants constants;
    server::PaymentManager wallet{nullptr, bus, nullptr};
    AllParksManager parks{bus, nullptr};
    // Dereferencing remote here relies on the base fixture having set it up, as base classes are
    // constructed before members.
    Players players{*remote};
    VOParkTemplate jurassic;
};

TEST_F(BuyParkIntegrationTest, TheServersPriceBuysTheParkOnBothSides) {
    std::make_shared<BuyParkCommand>(jurassic, server::VOPrice(250, server::Currency::Premium), nullptr)
        ->Execute();
    ASSERT_TRUE(StepUntilBatchesAnswered());
    // The unlock must still stand after the answer, not only right after Execute().
    EXPECT_TRUE(Unlocked("park_jurassic"));
    // The full price was paid on both sides: 300 - 250 = 50.
    EXPECT_EQ(wallet.Balance().BalancePremium(), 50);
    // No getUser call means the client kept its own result and did not have to read the player
    // record again.
    EXPECT_TRUE(server.Rpc().Calls("user", "getUser").empty());
    EXPECT_EQ(ServerAccount()["record"]["balance"]["balance_premium"], 50);
}

TEST_F(BuyParkIntegrationTest, APurchaseTheServerRefusesIsTakenBackAndThePlayerRecordReadAgain) {
    StaleDiscount discount;
    // Provided in this test only, so the other one pays the undiscounted price.
    locator.Provide<IParkUnlockDiscounts>(&discount);
    std::make_shared<BuyParkCommand>(jurassic, server::VOPrice(250, server::Currency::Premium), nullptr)
        ->Execute();
    EXPECT_TRUE(Unlocked("park_jurassic")); // at once, before the answer
    // The client took 300 - 250 / 2 = 175, while the server still counts with 250.
    EXPECT_EQ(wallet.Balance().BalancePremium(), 175);

    // The getUser call comes after the refusal, which makes it the signal that the client has
    // begun to put things right.
    ASSERT_TRUE(StepUntil([&] { return !server.Rpc().Calls("user", "getUser").empty(); }));
    EXPECT_FALSE(Unlocked("park_jurassic"));
    // The refused purchase left no trace on the server: neither the premium nor the list of parks
    // changed.
    const nlohmann::json record = ServerAccount()["record"];
    EXPECT_EQ(record["balance"]["balance_premium"], 300);
    EXPECT_EQ(record["unlocked_parks"], nlohmann::json::array({"park_main"}));
}

} // namespace
} // namespace mirelon::park
