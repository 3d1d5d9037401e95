/*
 * Takes the payment service through its start routine, purchases and bonus codes, with a scripted
 * store and HTTP replies given by hand. ServiceRig registers the service and writes its events
 * down as short strings, so one comparison checks both which events came and in what order.
 * Starting the routine does not wait for it: a test has to let frames or seconds pass before it
 * looks at the outcome.
 */
#include "PaymentFakes.h"
#include "kernel/packages/ServiceManager.h"
#include "platform/loop/RoutineHost.h"
#include "platform/scene/SceneGraph.h"
#include "store/payment/MirelonPaymentService.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace mirelon::store::testing {
namespace {

using corvane::payment::PaymentStorePackageDefinition;

struct ServiceRig : PaymentRig {
    platform::SceneGraph graph{loop};
    corvane::services::core::ServiceManager packages{&graph};
    platform::RoutineHost routines{loop};
    // Set in the constructor from the reference that Register returns; the rig does not delete it.
    MirelonPaymentService* service = nullptr;
    std::vector<std::string> events;
    std::vector<platform::Subscription> subs;

    // Passing nullopt plays a player without a payment id. The service receives a callback for the
    // id rather than the value itself.
    explicit ServiceRig(std::optional<std::int64_t> paymentId = 9000000123) {
        corvane::payment::PaymentServiceSettings settings;
        settings.PureGameId = 4711;
        settings.LiveServerUrl = "https://pay.example/mobile/";
        settings.LiveBonusCodesUrl = "https://pay.example/API/codes/redeem";
        service = &packages.Register<MirelonPaymentService>(Environment(), settings,
                                                            [paymentId] { return paymentId; });
        subs.push_back(
            service->EventPaymentInitializedSuccessfully().Subscribe([this] { events.push_back("ready"); }));
        subs.push_back(
            service->EventPaymentInitializionFailed().Subscribe([this] { events.push_back("failed"); }));
        // The definition can be absent, which is recorded as "none" instead of being dereferenced.
        subs.push_back(service->EventPurchaseInitiated().Subscribe([this](const auto& d) {
            events.push_back("initiated:" + (d ? d->LocalizedPrice : std::string("none")));
        }));
        // The item is a pointer that may be null; the "+item" suffix records that one came along.
        subs.push_back(service->EventPurchaseComplete().Subscribe(
            [this](const PaymentStorePackageDefinition& d, const corvane::payment::PaymentItem* item) {
                events.push_back("complete:" + d.Identifier + (item != nullptr ? "+item" : ""));
            }));
        subs.push_back(service->EventBonusCodesDone().Subscribe(
            [this](const corvane::payment::BonusCodeResponse& r) { events.push_back("code:" + r.Message); }));
    }

    // Each call starts a new routine, so calling it twice tests a repeated initialisation and not
    // a resumed one.
    platform::RoutineHandle Start() { return routines.Start(service->Initialize()); }
};

TEST(PaymentServiceTest, InitialisationWaitsForTheStoreOnce) {
    ServiceRig rig;
    rig.service->SetPaymentItems({Item("p.small", 100, 100)});
    auto run = rig.Start();
    rig.Frames(6);
    EXPECT_FALSE(run.Running());
    EXPECT_TRUE(rig.service->IsInitialized());
    EXPECT_TRUE(rig.service->StoreAvailable());
    EXPECT_EQ(rig.service->Progress(), 1.0f);
    EXPECT_EQ(rig.events, (std::vector<std::string>{"ready"}));

    rig.Start();
    rig.Frames(3);
    EXPECT_EQ(rig.store.InitializeCalls, 1) << "a second run does nothing";
}

TEST(PaymentServiceTest, StoreThatNeverAnswersHoldsTheLoadingOnlyUntilTheWatchdog) {
    ServiceRig rig;
    rig.service->SetPaymentItems({Item("p.small", 100, 100)});
    rig.store.NextInitAnswer = platform::InAppStoreSandbox::InitAnswer::Never;
    auto run = rig.Start();
    // The routine still runs after 29 s and has ended after 30.5 s, which places the time limit
    // between the two.
    rig.Seconds(29.0f);
    EXPECT_TRUE(run.Running());
    rig.Seconds(1.5f);
    EXPECT_FALSE(run.Running());
    // IsInitialized says that the attempt is over, not that the store can be used. Code that wants
    // to sell has to ask StoreAvailable.
    EXPECT_TRUE(rig.service->IsInitialized()) << "finished, by failing";
    EXPECT_FALSE(rig.service->StoreAvailable());
    EXPECT_EQ(rig.events, (std::vector<std::string>{"failed"}));

    // The retry 60 s later finds the store answering.
    rig.store.NextInitAnswer = platform::InAppStoreSandbox::InitAnswer::Initialized;
    rig.Seconds(61.0f);
    EXPECT_TRUE(rig.service->StoreAvailable());
    // A late success raises "ready" after "failed" was already reported, so listeners must cope
    // with both, in this order.
    EXPECT_EQ(rig.events, (std::vector<std::string>{"failed", "ready"}));
}

TEST(PaymentServiceTest, NoItemsOrNoPaymentIdEndTheRoutineAtOnce) {
    ServiceRig noItems;
    auto run = noItems.Start();
    noItems.Frames(4);
    EXPECT_FALSE(run.Running());
    EXPECT_FALSE(noItems.service->StoreAvailable());
    // With nothing to sell the store is not even contacted, and the same holds below for a missing
    // payment id.
    EXPECT_EQ(noItems.store.InitializeCalls, 0);

    ServiceRig noId(std::nullopt);
    noId.service->SetPaymentItems({Item("p.small", 100, 100)});
    auto second = noId.Start();
    noId.Frames(4);
    EXPECT_FALSE(second.Running());
    EXPECT_EQ(noId.service->Progress(), 0.0f);
    EXPECT_EQ(noId.store.InitializeCalls, 0);
}

TEST(PaymentServiceTest, PurchasePendingFollowsTheModule) {
    ServiceRig rig;
    rig.service->SetPaymentItems({Item("p.small", 100, 100)});
    rig.Start();
    rig.Frames(6);
    rig.events.clear();

    // An unknown package is refused in the return value alone: no pending state and no event
    // follow, so a caller must not wait for one.
    EXPECT_FALSE(rig.service->Purchase("p.none", std::nullopt));
    EXPECT_FALSE(rig.service->PurchasePending());
    EXPECT_TRUE(rig.events.empty());

    ASSERT_TRUE(rig.service->Purchase("p.small", std::nullopt));
    EXPECT_TRUE(rig.service->PurchasePending());
    // These frames let the store deliver and the transaction request go out, so that there is an
    // open exchange to answer.
    rig.Frames(2);
    rig.http.Answer(R"({"Result":"OK"})");
    rig.Frames(2);
    EXPECT_FALSE(rig.service->PurchasePending());
    EXPECT_EQ(rig.events, (std::vector<std::string>{"initiated:4.99", "complete:p.small+item"}));
}

TEST(PaymentServiceTest, EachBonusCodeIsSentOnce) {
    // The routine is not started here: codes are accepted without an initialised store.
    ServiceRig rig;
    EXPECT_FALSE(rig.service->ValidateCode(""));
    EXPECT_TRUE(rig.service->ValidateCode("WELCOME"));
    EXPECT_FALSE(rig.service->ValidateCode("WELCOME"));
    rig.Frames(1);
    // One request after three calls shows that neither the empty code nor the repeat reached the
    // network.
    ASSERT_EQ(rig.http.sent.size(), 1u);
    EXPECT_EQ(rig.http.sent[0].url, "https://pay.example/API/codes/redeem");
    EXPECT_NE(rig.http.sent[0].body.find("code=WELCOME"), std::string::npos);
    // The odd spelling of the keys is deliberate, as they are read regardless of case. A refused
    // code still raises the done event, and its message keeps the markup, so whoever displays it
    // has to deal with the tags.
    rig.http.Answer(R"({"result":false,"MESSAGE":"<b>used</b>","errorcode":"C-2"})");
    rig.Frames(1);
    EXPECT_EQ(rig.events, (std::vector<std::string>{"code:<b>used</b>"}));
}

} // namespace
} // namespace mirelon::store::testing
