/*
 * Follows a pending payment from the park's simulation response to the command that collects it.
 * The rig publishes a response on the bus, the payment manager answers with a popup or collects at
 * once, and closing the popup or making a choice sends a fetchPayedPremium entry through the batch
 * manager. Tests read three records: the popups shown, the entries sent and the actions made by
 * the fake factory. The factory's actions serve both for display and for crediting, so their order
 * and execution counts tell the two apart.
 */
#include "kernel/messages/PopupMessages.h"
#include "kernel/services/MessageBus.h"
#include "park/simulation/ParkSimulationResponse.h"
#include "park/simulation/ParkState.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/RoutineHost.h"
#include "server/account/AccountFakes.h"
#include "server/account/UserService.h"
#include "server/commands/BatchFakes.h"
#include "server/commands/BatchManager.h"
#include "server/seams/RewardNotificationData.h"
#include "store/manager/StoreNotificationData.h"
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

// Members are built in declaration order, so the bus, services and factory come before the payment
// manager that refers to them and are destroyed after it.
struct CreditingRig {
    CreditingRig() {
        locator.Provide<kernel::IMessageBus>(&bus);
        locator.Provide<server::IBatchManager>(&batches);
        locator.Provide<platform::RoutineHost>(&routines);
        batches.Initialize();
        popupToken = bus.Subscribe<kernel::ShowPopupMessage>([this](const kernel::ShowPopupMessage& m) {
            // The cast gives null for popups with other data, and the null is stored too. The size
            // of popups thus counts all popups, and a test checks an entry before using it.
            popups.push_back(std::dynamic_pointer_cast<server::RewardNotificationData>(m.Data()));
            if (auto choice = std::dynamic_pointer_cast<PaymentItemSelectionNotificationData>(m.Data())) {
                choices.push_back(choice);
            }
        });
    }

    // Each call stands for one answer of the server, which may list the same payments again as
    // long as they are uncollected.
    void Simulate(const json& pendingPayments) {
        auto response = std::make_shared<park::ParkSimulationResponse>();
        std::vector<json> list(pendingPayments.begin(), pendingPayments.end());
        response->PendingPayments(list);
        auto sender = std::make_shared<int>(0);
        bus.Publish(
            park::ParkBackendSimulationMessage(sender, response, std::make_shared<park::ParkState>()));
    }
    // Entries of all batches are put into one list in sending order, parsed from the text that was
    // actually sent.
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
    server::UserService users{remote, nullptr};
    // Empty arguments leave the services these tests do not need unset; the action factory and the
    // user service are the late-bound ones supplied.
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
                                kernel::Later<server::IActionFactory>(actions),
                                {},
                                {},
                                {},
                                {},
                                kernel::Later<server::UserService>(users)};
    kernel::MessageSubscriptionToken popupToken;
    std::vector<std::shared_ptr<server::RewardNotificationData>> popups;
    std::vector<std::shared_ptr<PaymentItemSelectionNotificationData>> choices;
};

json Payment(const std::string& id, int amount, json rewards = json::array(),
             const char* transaction = nullptr) {
    json payment = {
        {"_id", id}, {"Amount", amount}, {"granted_rewards", std::move(rewards)}, {"package", "p"}};
    // Without a transaction the key is left out altogether rather than set to null, as in a record
    // that never had one.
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
    // The second response repeats id and transaction, so it must not open another popup while the
    // first is still open.
    ASSERT_EQ(rig.popups.size(), 1u) << "listed twice, offered once";
    ASSERT_NE(rig.popups[0], nullptr);
    EXPECT_EQ(rig.popups[0]->Actions.size(), 2u) << "the premium and the product";
    EXPECT_TRUE(rig.Sent().empty()) << "nothing is collected before the popup closes";

    rig.popups[0]->OnClose();
    // A second close must do nothing, or the same payment would be collected twice; the single
    // entry below proves it.
    rig.popups[0]->OnClose();
    const auto sent = rig.Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["command_name"], "fetchPayedPremium");
    EXPECT_EQ(sent[0]["payment_id"], "aaaaaaaaaaaaaaaaaaaaaaa1");
    EXPECT_EQ(sent[0]["chosen_reward_index"], 0);
    // Parameters stand in the order the actions run: the product names the stack it went to, and
    // the premium has nothing to report and leaves an empty object.
    EXPECT_EQ(sent[0]["action_params"], json::parse(R"([{"user_product_id":"stack-egg"},{}])"));
    ASSERT_FALSE(rig.actions.made.empty());
    // The last action made is the premium, which agrees with its empty entry standing last.
    EXPECT_EQ(rig.actions.made.back()->amount, 500);
    EXPECT_EQ(rig.actions.made.back()->currency, server::Currency::Premium);
}

TEST(PaymentCreditingTest, PaymentsWithoutTransactionAndEmptyOnes) {
    CreditingRig rig;
    // Two payments without a transaction id are two payments.
    rig.Simulate(
        json::array({Payment("aaaaaaaaaaaaaaaaaaaaaaa1", 100), Payment("aaaaaaaaaaaaaaaaaaaaaaa2", 200)}));
    // Had the missing id been treated as a shared value, the second payment would be taken for a
    // repeat and never offered.
    EXPECT_EQ(rig.popups.size(), 2u);

    // Nothing to show: collected at once, a zero premium grant included; likewise a referrer reward,
    // which shows its own popup when it runs.
    const json referrer = {{"type", "GrantReferrerRewardAction"}};
    struct Case {
        json rewards;
        std::size_t params;
    };
    // The premium grant always adds one entry: no rewards give 1, and the referrer reward plus the
    // premium gives 2.
    for (const Case& c : std::vector<Case>{{json::array(), 1u}, {json::array({referrer}), 2u}}) {
        // A fresh rig for each case keeps the payment id reusable, since a manager offers an id
        // just once.
        CreditingRig empty;
        empty.Simulate(json::array({Payment("aaaaaaaaaaaaaaaaaaaaaaa3", 0, c.rewards)}));
        EXPECT_TRUE(empty.popups.empty());
        const auto sent = empty.Sent();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0]["payment_id"], "aaaaaaaaaaaaaaaaaaaaaaa3");
        EXPECT_EQ(sent[0]["action_params"].size(), c.params);
    }
}

// The store's items: two product grants and one currency grant, which no choice can credit.
json Items() {
    return json::array({{{"_id", "bbbbbbbbbbbbbbbbbbbbbbb1"},
                         {"reward", {{"type", "AddProductAction"}, {"product_id", "egg"}, {"amount", 1}}}},
                        {{"_id", "bbbbbbbbbbbbbbbbbbbbbbb2"},
                         {"reward", {{"type", "AddProductAction"}, {"product_id", "dino"}, {"amount", 2}}}},
                        {{"_id", "bbbbbbbbbbbbbbbbbbbbbbb3"},
                         {"reward", {{"type", "GrantBalanceAction"}, {"amount", 50}}}}});
}

TEST(PaymentCreditingTest, ChoicesAreShownWithTheirAmountsAndCreditedItemByItem) {
    struct Case {
        int chosen;
        // The product grants run for the choice, in order, then the premium's empty entry.
        std::vector<std::string> params;
        std::vector<std::int64_t> amounts;
    };
    // A reference's amount repeats the item's grant instead of multiplying it. Three of the egg
    // item, which grants 1, run as three grants of 1; one of the dino item, which grants 2, runs
    // as a single grant of 2.
    for (const Case& c : std::vector<Case>{{0, {"stack-egg", "stack-egg", "stack-egg"}, {1, 1, 1}},
                                           {1, {"stack-dino"}, {2}}}) {
        SCOPED_TRACE(c.chosen);
        CreditingRig rig;
        rig.manager.Initialize();
        // The items must be known before the payment arrives, because its choices name them by id
        // and the rewards are looked up there.
        rig.remote.Reply("getPaymentPrototypes", {{"payment_items", Items()}});
        json payment = Payment("aaaaaaaaaaaaaaaaaaaaaaa5", 300);
        // The outer list holds the options and each inner list the items of one option. The second
        // mixes a product, a currency item and an id the store does not have.
        payment["payment_item_choices"] =
            json::array({json::array({{{"id", "bbbbbbbbbbbbbbbbbbbbbbb1"}, {"amount", 3}}}),
                         json::array({{{"id", "bbbbbbbbbbbbbbbbbbbbbbb2"}, {"amount", 1}},
                                      {{"id", "bbbbbbbbbbbbbbbbbbbbbbb3"}, {"amount", 1}},
                                      {{"id", "ccccccccccccccccccccccc9"}, {"amount", 1}}})});
        rig.Simulate(json::array({payment}));
        ASSERT_EQ(rig.choices.size(), 1u);
        const auto& shown = *rig.choices[0];
        ASSERT_EQ(shown.Options.size(), 2u);
        ASSERT_EQ(shown.Options[0].size(), 1u) << "one cell of the reference's amount";
        ASSERT_EQ(shown.Options[1].size(), 1u) << "a currency item and an unknown one add nothing";
        // For display the three eggs are one cell of 3, although crediting splits them into three
        // grants.
        EXPECT_EQ(rig.actions.made[0]->what, "egg");
        EXPECT_EQ(rig.actions.made[0]->amount, 3);
        EXPECT_TRUE(rig.Sent().empty()) << "nothing is collected before the choice";

        // The choice is passed straight to the manager with the payment that the popup carried, as
        // no popup view exists here.
        rig.manager.CollectPayment(shown.Payment, c.chosen);
        const auto sent = rig.Sent();
        ASSERT_EQ(sent.size(), 1u);
        // The chosen index goes to the server as well, so both sides credit the same option.
        EXPECT_EQ(sent[0]["chosen_reward_index"], c.chosen);
        json expected = json::array();
        for (const std::string& stack : c.params) {
            expected.push_back({{"user_product_id", stack}});
        }
        // The payment's own 300 premium run after the choice and add the empty entry at the end.
        expected.push_back(json::object());
        EXPECT_EQ(sent[0]["action_params"], expected);
        std::vector<std::int64_t> amounts;
        for (const auto& action : rig.actions.made) {
            // Display cells were made by the same factory but never executed, so the execution
            // count filters them out; the type check drops the premium grant.
            if (action->executions > 0 && action->type == server::ActionType::AddProduct) {
                amounts.push_back(action->amount);
            }
        }
        EXPECT_EQ(amounts, c.amounts) << "each grant of the item's own amount";
    }
}

TEST(PaymentCreditingTest, APiggyBankShowsItsTierAndRunsItself) {
    CreditingRig rig;
    const json piggy = {{"type", "OpenPiggyBankAction"},
                        {"id", "piggy"},
                        {"tier",
                         {{"actions", json::array({{{"type", "AddProductAction"}, {"id", "gold"}},
                                                   {{"type", "GrantBalanceAction"}, {"id", "coins"}}})}}}};
    // The payment carries no premium, so what the popup shows comes from the piggy bank's tier
    // alone.
    rig.Simulate(json::array({Payment("aaaaaaaaaaaaaaaaaaaaaaa6", 0, json::array({piggy}))}));
    ASSERT_EQ(rig.popups.size(), 1u);
    ASSERT_NE(rig.popups[0], nullptr);
    std::vector<std::string> shown;
    for (const auto& action : rig.actions.made) {
        shown.push_back(action->what);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"gold", "coins"})) << "the tier's rewards, no premium of 0";
    // The display actions are cleared so that the list then holds just what collecting makes, and
    // index 0 is the piggy bank.
    rig.actions.made.clear();
    rig.popups[0]->OnClose();
    const auto sent = rig.Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["action_params"].size(), 2u) << "the piggy bank itself, then the premium grant of 0";
    // The tier's rewards are not made here as separate actions: the piggy bank is collected as one
    // action, followed by the premium.
    ASSERT_EQ(rig.actions.made.size(), 2u);
    EXPECT_EQ(rig.actions.made[0]->what, "piggy");
    EXPECT_EQ(rig.actions.made[0]->executions, 1);
}

TEST(PaymentCreditingTest, ARefusedCollectionFetchesThePlayerRecordAgain) {
    CreditingRig rig;
    rig.Simulate(json::array({Payment("aaaaaaaaaaaaaaaaaaaaaaa8", 100)}));
    ASSERT_EQ(rig.popups.size(), 1u);
    rig.popups[0]->OnClose();
    ASSERT_EQ(rig.service.sent.size(), 1u);
    // Sending alone does not fetch the player record; this separates the effect of the refusal
    // from that of the collection.
    EXPECT_TRUE(rig.remote.Params("getUser").empty());
    // The single false refuses the one entry of this batch. The rewards were already applied
    // locally, so the record is fetched again to bring the player back in line with the server.
    rig.service.Reply({false}, rig.service.sent.back().batchId);
    EXPECT_EQ(rig.remote.Params("getUser").size(), 1u);
}

} // namespace
} // namespace mirelon::store
