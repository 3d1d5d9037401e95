/*
 * Runs the real payment module against an in-process server over loopback HTTP, from the purchase
 * through the booking to the confirmation. ClientRun stands for one start of the client: it steps
 * the frame loop, which polls HTTP, until a condition holds, and records success and error events
 * in the order they come. The settings and the server outlive a ClientRun, which is how a restart
 * with an unconfirmed purchase is played.
 */
#include "PaymentFakes.h"
#include "localserver/LocalServer.h"
#include "localserver/RpcDispatcher.h"
#include "platform/net/HttpClient.h"
#include "store/payment/PaymentModule.h"
#include "support/LogCapture.h"

#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

namespace mirelon::store::testing {
namespace {

using corvane::payment::PaymentModule;
using corvane::payment::PaymentStorePackageDefinition;

// One client run: a sandbox over the given device settings and a module talking to the local
// payment server over loopback.
struct ClientRun {
    // Declaration order matters: the store is built from the loop, and on destruction the
    // subscriptions go first, while the module and the call list they use still exist.
    platform::FrameLoop loop;
    platform::HttpClient http;
    platform::Subscription poll = loop.OnUpdate([this](float) { http.Poll(); });
    platform::InAppStoreSandbox store;
    PaymentModule module;
    std::vector<std::string> calls;
    std::vector<platform::Subscription> subs;

    // Catalogue, ids, address and items are all in place before Start and Initialize. The wait at
    // the end can run out without a failure, so a test that depends on it asserts IsInitialized
    // itself.
    ClientRun(platform::IKeyValueStore& settings, const std::string& url) : store(loop, settings) {
        store.SetCatalogue({Priced("p.small", "4.99")});
        module.Attach({&store, &http, &settings, &loop, "mirelonDev12"});
        module.OnRegister();
        module.SetGameId(4711);
        module.SetPlayerId(9000000123);
        module.ServerTransactionUrl = url;
        module.SetPaymentItems({Item("p.small", 100, 100)});
        subs.push_back(module.OnPaymentSuccessfully().Subscribe(
            [this](const PaymentStorePackageDefinition& d) { calls.push_back("ok:" + d.Identifier); }));
        subs.push_back(
            module.OnError().Subscribe([this](const std::string& m) { calls.push_back("error:" + m); }));
        module.Start();
        module.Initialize();
        Until([this] { return module.IsInitialized(); });
    }

    // Runs at most 500 steps of 0.02 s, which is 10 s of loop time, and sleeps about 2 ms a step
    // so that the server can answer in real time. A condition that is never true therefore idles
    // for the full 10 s.
    bool Until(const std::function<bool()>& done) {
        for (int i = 0; i < 500 && !done(); ++i) {
            loop.Step(0.02f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }
};

TEST(PaymentServerFlowTest, BookedOnceConfirmedOnceAndARepeatIsPaid) {
    localserver::LocalServer server;
    server.Start();
    const std::string url = server.Url() + "payment/mobile/";
    platform::MemoryKeyValueStore settings;
    std::string leftOpen;

    {
        ClientRun run(settings, url);
        ASSERT_TRUE(run.module.IsInitialized());
        ASSERT_TRUE(run.module.Purchase("p.small", std::nullopt));
        ASSERT_TRUE(run.Until([&] { return !run.store.Unconfirmed().empty(); }));
        leftOpen = settings.GetString("store_sandbox_pending"); // as a crash now would leave it
        ASSERT_TRUE(run.Until([&] { return !run.calls.empty(); }));
        run.Until([] { return false; }); // anything late would show here
        EXPECT_EQ(run.calls, (std::vector<std::string>{"ok:p.small"}));
        EXPECT_EQ(run.store.Confirmed, (std::vector<std::string>{"p.small"}));
        EXPECT_TRUE(run.store.Unconfirmed().empty());
    }
    // Copied out so that the checks below work on a local value after the state callback has
    // returned.
    nlohmann::json bookings;
    server.Rpc().ReadState([&](const localserver::ServerState& state) {
        bookings = state.documents.at("payment_server").at("bookings");
    });
    ASSERT_EQ(bookings.size(), 1u);
    EXPECT_EQ(bookings[0].value("package", ""), "p.small");
    EXPECT_EQ(bookings[0].value("price", ""), "4.99");

    // The next start is offered the same transaction again; the server knows it.
    settings.SetString("store_sandbox_pending", leftOpen);
    {
        // Capturing starts before the client is built, because its constructor already runs the
        // loop and may handle the pending transaction there.
        mirelon::testing::LogCapture log;
        ClientRun again(settings, url);
        ASSERT_TRUE(again.Until([&] { return !again.calls.empty(); }));
        EXPECT_EQ(again.calls, (std::vector<std::string>{"ok:p.small"}));
        EXPECT_TRUE(log.Contains("[PaymentModule] Already paid - finishing transaction."));
        EXPECT_TRUE(again.store.Unconfirmed().empty());
    }
    server.Rpc().ReadState([&](const localserver::ServerState& state) {
        EXPECT_EQ(state.documents.at("payment_server").at("bookings").size(), 1u);
    });
}

TEST(PaymentServerFlowTest, ServerRefusesForgedAndScriptedRequests) {
    localserver::LocalServer server;
    server.Start();
    platform::MemoryKeyValueStore settings;
    ClientRun run(settings, server.Url() + "payment/mobile/");

    // A client with another prefix signs differently.
    PaymentModule forger;
    // Game and player ids equal those of the run's module, so the prefix is what sets the two
    // signatures apart.
    forger.Attach({&run.store, &run.http, &settings, &run.loop, "otherPrefix0"});
    forger.SetGameId(4711);
    forger.SetPlayerId(9000000123);
    // Scripted failures answer first.
    server.Rpc().WithState([](localserver::ServerState& state) {
        state.documents["payment_server"]["script"] = {{{"status", 503}, {"body", "down"}}};
    });
    ASSERT_TRUE(run.module.Purchase("p.small", std::nullopt));
    // The retry after 5 s falls within the 10 s that Until allows. The single entry in calls also
    // shows that the 503 is not reported as an error.
    ASSERT_TRUE(run.Until([&] { return run.calls.size() == 1; })) << "the 503 is retried 5 s later";
    run.Until([] { return false; });
    EXPECT_EQ(run.calls, (std::vector<std::string>{"ok:p.small"}));

    const auto form = forger.TransactionBuildParams("p.small", "{}", "4.99", "EUR", std::nullopt);
    std::string reply;
    // Sent through the run's own HTTP client, because that is the one Until polls.
    run.http.Post(server.Url() + "payment/mobile/", form.Encode(), {}, 0,
                  [&](const platform::HttpResponse& r) { reply = r.body; });
    run.Until([&] { return !reply.empty(); });
    EXPECT_NE(reply.find("signature mismatch"), std::string::npos) << reply;
}

} // namespace
} // namespace mirelon::store::testing
