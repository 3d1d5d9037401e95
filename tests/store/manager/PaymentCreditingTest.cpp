#include "kernel/messages/PopupMessages.h"
#include "kernel/services/MessageBus.h"
#include "park/simulation/ParkSimulationResponse.h"
#include "park/simulation/ParkState.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/RoutineHost.h"
#include "server/account/AccountFakes.h"
#include "server/commands/BatchFakes.h"
#include "server/commands/BatchManager.h"
#include "server/seams/RewardNotificationData.h"
#include "store/manager/StorePaymentManager.h"
#include "store/manager/StorePaymentService.h"
#include "support/FakeServiceLocator.h"
#include "support/RecordingRemote.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace mirelon::store {
namespace {

using nlohmann::json;

struct CreditingRig {
    CreditingRig() {
        locator.Provide<kernel::IMessageBus>(&bus);
        locator.Provide<server::IBatchManager>(&batches);
        locator.Provide<platform::RoutineHost>(&routines);
        locator.Provide<server::IActionFactory>(&actions);
        batches.Initialize();
        popupToken = bus.Subscribe<kernel::ShowPopupMessage>([this](const kernel::ShowPopupMessage& m) {
            popups.push_back(std::dynamic_pointer_cast<server::RewardNotificationData>(m.Data()));
        });
    }

    void Simulate(const json& pendingPayments) {
        auto response = std::make_shared<park::ParkSimulationResponse>();
        std::vector<json> list(pendingPayments.begin(), pendingPayments.end());
        response->PendingPayments(list);
        auto sender = std::make_shared<int>(0);
        bus.Publish(
            park::ParkBackendSimulationMessage(sender, response, std::make_shared<park::ParkState>()));
    }
    std::vector<json> Sent() const {
        std::vector<json> sent;
        for (const auto& batch : service.sent) {
            for (const auto& text : batch.texts) {
                sent.push_back(json::parse(text));
            }
        }
        return sent;
    }

    mirelon::testing::FakeServiceLocator locator;
    kernel::MessageBus bus;
    platform::FrameLoop loop;
    platform::RoutineHost routines{loop};
    mirelon::testing::FakeBatchService service;
    server::BatchManager batches{bus, &service};
    mirelon::testing::FakeActionFactory actions;
    mirelon::testing::RecordingRemote remote;
    StorePaymentService paymentService{remote};
    StorePaymentManager manager{paymentService,
                                bus,
                                nullptr,
                                {},
                                {},
                                {},
                                {},
                                {},
                                {},
                                {},
                                {},
                                kernel::Later<server::IActionFactory>(actions)};
    kernel::MessageSubscriptionToken popupToken;
    std::vector<std::shared_ptr<server::RewardNotificationData>> popups;
};

json Payment(const std::string& id, int amount, json rewards = json::array(),
             const char* transaction = nullptr) {
    json payment = {
        {"_id", id}, {"Amount", amount}, {"granted_rewards", std::move(rewards)}, {"package", "p"}};
    if (transaction != nullptr) {
        payment["trans_id"] = transaction;
    }
    return payment;
}

TEST(PaymentCreditingTest, EachPendingPaymentIsOfferedOnceAndCollectedWithThePremiumLast) {
    CreditingRig rig;
    const json product = {{"type", "AddProductAction"}, {"id", "egg"}};
    rig.Simulate(json::array({Payment("aaaaaaaaaaaaaaaaaaaaaaa1", 500, json::array({product}), "t1")}));
    rig.Simulate(json::array({Payment("aaaaaaaaaaaaaaaaaaaaaaa1", 500, json::array({product}), "t1")}));
    ASSERT_EQ(rig.popups.size(), 1u) << "listed twice, offered once";
    ASSERT_NE(rig.popups[0], nullptr);
    EXPECT_EQ(rig.popups[0]->Actions.size(), 2u) << "the premium and the product";
    EXPECT_TRUE(rig.Sent().empty()) << "nothing is collected before the popup closes";

    rig.popups[0]->OnClose();
    rig.popups[0]->OnClose();
    const auto sent = rig.Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["command_name"], "fetchPayedPremium");
    EXPECT_EQ(sent[0]["payment_id"], "aaaaaaaaaaaaaaaaaaaaaaa1");
    EXPECT_EQ(sent[0]["chosen_reward_index"], 0);
    EXPECT_EQ(sent[0]["action_params"], json::parse(R"([{"user_product_id":"stack-egg"},{}])"));
    ASSERT_FALSE(rig.actions.made.empty());
    EXPECT_EQ(rig.actions.made.back()->amount, 500);
    EXPECT_EQ(rig.actions.made.back()->currency, server::Currency::Premium);
}

TEST(PaymentCreditingTest, PaymentsWithoutTransactionAndEmptyOnes) {
    CreditingRig rig;
    // Two payments without a transaction id are two payments.
    rig.Simulate(
        json::array({Payment("aaaaaaaaaaaaaaaaaaaaaaa1", 100), Payment("aaaaaaaaaaaaaaaaaaaaaaa2", 200)}));
    EXPECT_EQ(rig.popups.size(), 2u);

    // Nothing to show: collected at once, a zero premium grant included; likewise a referrer reward,
    // which shows its own popup when it runs.
    const json referrer = {{"type", "GrantReferrerRewardAction"}};
    struct Case {
        json rewards;
        std::size_t params;
    };
    for (const Case& c : std::vector<Case>{{json::array(), 1u}, {json::array({referrer}), 2u}}) {
        CreditingRig empty;
        empty.Simulate(json::array({Payment("aaaaaaaaaaaaaaaaaaaaaaa3", 0, c.rewards)}));
        EXPECT_TRUE(empty.popups.empty());
        const auto sent = empty.Sent();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0]["payment_id"], "aaaaaaaaaaaaaaaaaaaaaaa3");
        EXPECT_EQ(sent[0]["action_params"].size(), c.params);
    }
}

} // namespace
} // namespace mirelon::store
