/*
 * Checks how the wallet fetches buy options, promotion rewards and the payment event from the
 * local server, and when it asks again. The server state is filled from fixture documents, the
 * wallet calls through the payment service, and the event arrives as a message on the bus, which
 * the fixture collects. Tests first step until an expected reply is there, then settle, so that
 * surplus calls or messages would also be counted.
 */
#include "kernel/messages/LoadingScreenMessages.h"
#include "server/seams/PaymentEventUpdatedMessage.h"
#include "server/wallet/MirelonInternalPaymentService.h"
#include "server/wallet/PaymentManager.h"
#include "support/TransportFixture.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace mirelon::server {
namespace {

// A missing file does not give an empty document: parsing the failed stream throws.
nlohmann::json Fixture(const std::string& name) {
    std::ifstream in(std::string(MIRELON_LOCALSERVER_FIXTURES) + "/" + name + ".json");
    return nlohmann::json::parse(in);
}

// The wallet's payment data from the local server's fixtures.
class PaymentDataIntegrationTest : public testing::TransportFixture {
protected:
    PaymentDataIntegrationTest() {
        server.Rpc().WithState([](localserver::ServerState& state) {
            for (const char* name : {"buy_options", "promo_rewards", "payment_event"}) {
                state.documents[name] = Fixture(name);
            }
        });
        events = bus.Subscribe<PaymentEventUpdatedMessage>([this](const PaymentEventUpdatedMessage& m) {
            // Inside the lambda a failed assertion leaves only the lambda, so a null event is
            // reported and never dereferenced.
            ASSERT_NE(m.PaymentEvent(), nullptr);
            announced.push_back(*m.PaymentEvent());
        });
        wallet.Initialize();
    }

    // Lets replies that are still on their way arrive.
    void Settle() {
        // Running into the 300 ms limit is the expected outcome, as the condition can't become
        // true.
        EXPECT_FALSE(StepUntil([] { return false; }, std::chrono::milliseconds(300)));
    }

    MirelonInternalPaymentService payments{*remote};
    // Declared after the service it points to, so it is destroyed first.
    PaymentManager wallet{&payments, bus, nullptr};
    kernel::MessageSubscriptionToken events;
    std::vector<VOPaymentEvent> announced;
    kernel::MessageSender sender{this};
};

TEST_F(PaymentDataIntegrationTest, PaymentDataBringsBuyOptionsPromotionRewardsAndTheEvent) {
    wallet.GetPaymentData();
    ASSERT_TRUE(
        StepUntil([&] { return wallet.GetPromoReward("referral_friend") != nullptr && !announced.empty(); }));
    ASSERT_TRUE(StepUntil([&] { return server.Rpc().Calls("payment", "getBuyOptions").size() == 1; }));
    Settle();
    ASSERT_TRUE(wallet.GetBuyOption("finish_upgrade_base"));
    EXPECT_EQ(wallet.GetBuyOption("finish_upgrade_base")->Price(), 5u);
    EXPECT_EQ(wallet.GetPromoReward("referral_friend")->GrantedProducts().size(), 1u);
    EXPECT_EQ(announced.at(0).NameClean, "spring_sale");
    EXPECT_EQ(server.Rpc().Calls("payment", "getPromoRewards").at(0).params, nlohmann::json::array());

    // A second request is answered once, not once per request made so far.
    wallet.GetPaymentData();
    ASSERT_TRUE(StepUntil([&] { return server.Rpc().Calls("payment", "getPaymentEvent").size() == 2; }));
    Settle();
    // One announcement per request makes 2; a handler added again with each request would make 1 +
    // 2 = 3.
    EXPECT_EQ(announced.size(), 2u);
    EXPECT_TRUE(terminated.empty());
}

TEST_F(PaymentDataIntegrationTest, HiddenLoadingScreenRefetchesOnlyMissingBuyOptions) {
    bus.Publish(kernel::LoadingScreenHiddenMessage(sender));
    ASSERT_TRUE(StepUntil([&] { return wallet.GetBuyOption("complete_friend_jobs").has_value(); }));
    bus.Publish(kernel::LoadingScreenHiddenMessage(sender));
    Settle();
    // The second message finds the options already held, so the count stays at 1 even after
    // settling.
    EXPECT_EQ(server.Rpc().Calls("payment", "getBuyOptions").size(), 1u);
}

} // namespace
} // namespace mirelon::server
