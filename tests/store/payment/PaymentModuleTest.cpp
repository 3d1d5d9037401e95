/*
 * Runs the payment module against the sandbox store and checks what it reports, sends and
 * confirms. ModuleRig sets up the ids and items, subscribes to the callbacks, then starts and
 * initialises the module. A purchase travels from Purchase through a store delivery some frames
 * later to a form posted to the server, whose reply decides the callback and whether the store
 * transaction is confirmed. Tests step the frames and answer the requests themselves, then read
 * calls, http.sent and the store's counters.
 */
#include "store/payment/PaymentModule.h"

#include "PaymentFakes.h"
#include "kernel/values/CryptoHelper.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::store::testing {
namespace {

using corvane::payment::PaymentModule;
using corvane::payment::PaymentStorePackageDefinition;
using platform::StoreProductType;

// Splits a form body at & and =. Values stay undecoded, a repeated name keeps its last value, and
// a pair is expected to hold an =.
std::map<std::string, std::string> FormOf(const std::string& body) {
    std::map<std::string, std::string> form;
    std::size_t start = 0;
    while (start < body.size()) {
        const std::size_t end = std::min(body.find('&', start), body.size());
        const std::string pair = body.substr(start, end - start);
        const std::size_t eq = pair.find('=');
        form[pair.substr(0, eq)] = pair.substr(eq + 1);
        start = end + 1;
    }
    return form;
}

// A module over the rig, initialised against the sandbox, with its callbacks recorded.
struct ModuleRig : PaymentRig {
    // Destroyed after subs and before the base class, so the store, loop and client the module
    // points to are still there when it goes.
    PaymentModule module;
    // One entry per callback in order of arrival, such as "ok:p.small" or plain "canceled".
    std::vector<std::string> calls;
    std::vector<platform::Subscription> subs;
    // Confirmed transactions at the moment an error arrives, which shows whether the module
    // finished the purchase before reporting it.
    std::size_t confirmedAtError = 0;

    // With initialise false the test starts the module itself, for instance after changing the
    // items or the store's next answer. The url also picks field names of the transaction form.
    explicit ModuleRig(bool initialise = true, std::string url = "https://pay.example/mobile/") {
        module.Attach(Environment());
        module.OnRegister();
        module.SetGameId(4711);
        module.SetPlayerId(9000000123);
        module.ServerTransactionUrl = std::move(url);
        // Items have to be there before Initialize, which otherwise ends in "No payment config!".
        module.SetPaymentItems({Item("p.small", 100, 500), Item("p.big", 200, 499),
                                Item("p.unlock", 1, 1, StoreProductType::NonConsumable)});
        subs.push_back(module.OnPaymentSuccessfully().Subscribe(
            [this](const PaymentStorePackageDefinition& d) { calls.push_back("ok:" + d.Identifier); }));
        subs.push_back(module.OnError().Subscribe([this](const std::string& m) {
            calls.push_back("error:" + m);
            confirmedAtError = store.Confirmed.size();
        }));
        subs.push_back(module.OnProductRestored().Subscribe(
            [this](const PaymentStorePackageDefinition& d) { calls.push_back("restored:" + d.Identifier); }));
        subs.push_back(module.OnUserCanceled().Subscribe([this] { calls.push_back("canceled"); }));
        subs.push_back(module.OnPurchase().Subscribe(
            [this](const PaymentStorePackageDefinition& d) { calls.push_back("purchase:" + d.Identifier); }));
        subs.push_back(
            module.OnPaymentInitialisationFailed().Subscribe([this] { calls.push_back("initfailed"); }));
        if (initialise) {
            module.Start();
            module.Initialize();
            Frames(4);
        }
    }

    // Buys and lets the store deliver, so that the transaction request is open.
    void BuyAndDeliver(const std::string& id) {
        ASSERT_TRUE(module.Purchase(id, std::nullopt));
        Frames(2);
        ASSERT_EQ(http.open.size(), 1u);
        // Drops what the purchase itself recorded, so calls then holds just what the server's
        // reply brings.
        calls.clear();
    }
};

// An error does not settle the confirmation: P-MA-4 reports one and still finishes, P-X-9 reports
// one and leaves the transaction unconfirmed. The JSON Result passes as OK or ok, yet of the bare
// words lowercase ok passes and OK counts as an error.
TEST(PaymentModuleTest, ServerRepliesDecideReportAndConfirmation) {
    struct Case {
        const char* product;
        const char* reply;
        std::vector<std::string> calls;
        std::size_t confirmed;
    };
    const std::string err = "error:Payment server responded with an error mesage: ";
    const std::vector<Case> cases = {
        {"p.small", R"({"Result":"OK"})", {"ok:p.small"}, 1},
        {"p.small", R"({"Result":"ok"})", {"ok:p.small"}, 1},
        {"p.small", R"({"Result":"PAID"})", {"ok:p.small"}, 1},
        {"p.small", R"({"ErrorCode":"p-m-1"})", {}, 1},
        {"p.unlock", R"({"ErrorCode":"P-M-3"})", {"restored:p.unlock"}, 1},
        {"p.small", R"({"ErrorCode":"P-MA-4","Message":"bad id"})", {err + "bad id"}, 1},
        {"p.small", R"({"ErrorCode":"P-X-9","Message":"nope"})", {err + "nope"}, 0},
        {"p.small", "ok", {"ok:p.small"}, 1},
        {"p.small", "OK", {err + "OK"}, 0},
        {"p.unlock", "<html>busy</html>", {err + "<html>busy</html>"}, 0},
        {"p.small", "", {err}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        // Purchases and confirmations would add up in a shared rig, so each reply gets its own.
        ModuleRig rig;
        rig.BuyAndDeliver(c.product);
        rig.http.Answer(c.reply);
        rig.Frames(2);
        EXPECT_EQ(rig.calls, c.calls);
        EXPECT_EQ(rig.store.Confirmed.size(), c.confirmed);
        if (std::string(c.reply).find("P-MA-4") != std::string::npos) {
            EXPECT_EQ(rig.confirmedAtError, 1u) << "finished before it reports";
        }
        // Whatever the answer, this run can buy again.
        EXPECT_TRUE(rig.module.Purchase("p.big", std::nullopt));
    }
}

TEST(PaymentModuleTest, TransactionFormIsSignedAndNamedByTheUrl) {
    ModuleRig rig;
    // The text to sign joins prefix, player 9000000123, game 4711, de171, product and receipt id
    // without separators; reordering the parts would change the digest below.
    EXPECT_EQ(rig.module.SignatureText("com.test.p1", "0123456789abcdef"),
              "abcdefghijkl90000001234711de171com.test.p10123456789abcdef");
    EXPECT_EQ(kernel::CryptoHelper::CreateMD5(rig.module.SignatureText("com.test.p1", "0123456789abcdef")),
              "6a73cc7d89c1c616b614716f6c09873c");

    const auto form = rig.module.TransactionBuildParams("p.small", "receipt", "4.99", "EUR", std::nullopt);
    std::vector<std::string> names;
    for (const auto& [name, value] : form.Fields()) {
        names.push_back(name);
    }
    EXPECT_EQ(names,
              (std::vector<std::string>{"user", "game", "server", "hash", "receipt_id", "request", "price",
                                        "price_currency", "country", "packageId", "payMethod"}));
    // The receipt id is made by the module, so the test checks its form, 16 lowercase hex digits,
    // and recomputes the hash from the id it finds.
    const std::string receiptId = *form.Find("receipt_id");
    EXPECT_EQ(receiptId.size(), 16u);
    EXPECT_EQ(receiptId.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(*form.Find("hash"),
              kernel::CryptoHelper::CreateMD5(rig.module.SignatureText("p.small", receiptId)));
    EXPECT_EQ(*form.Find("payMethod"), "71");

    // An option that is present but empty is left out like a missing one.
    EXPECT_EQ(rig.module.TransactionBuildParams("p", "r", "1", "EUR", std::string()).Find("option"), nullptr);

    // For the mobilepay address the last three fields are called land, packid and payart instead
    // of country, packageId and payMethod, and a given option goes in front of them. Building a
    // form needs no initialised store.
    ModuleRig mobilepay(false, "https://pay.example/mobilepay/");
    const auto second =
        mobilepay.module.TransactionBuildParams("p", "r", "1", "EUR", std::string("coinsOnTop"));
    names.clear();
    for (const auto& [name, value] : second.Fields()) {
        names.push_back(name);
    }
    EXPECT_EQ(names,
              (std::vector<std::string>{"user", "game", "server", "hash", "receipt_id", "request", "price",
                                        "price_currency", "option", "land", "packid", "payart"}));
}

TEST(PaymentModuleTest, CoinsOnTopOptionNeedsTheMinimumBonus) {
    ModuleRig rig;
    rig.module.CheckForPaymentEvents("https://pay.example/API/packageAvailable");
    rig.Frames(1);
    ASSERT_EQ(rig.http.open.size(), 1u);
    EXPECT_EQ(FormOf(rig.http.open.front().body),
              (std::map<std::string, std::string>{{"userId", "9000000123"}, {"puregameId", "4711"}}));
    rig.http.Answer(R"({"event":"coinsOnTop","MinimumCoins":500})");
    rig.Frames(1);

    rig.BuyAndDeliver("p.small"); // BonusValue 500
    EXPECT_EQ(FormOf(rig.http.open.front().body).at("option"), "coinsOnTop");
    rig.http.Answer(R"({"Result":"OK"})");
    rig.Frames(2);
    // The finish asks for the event again: the purchase may have ended it.
    ASSERT_EQ(rig.http.open.size(), 1u);
    EXPECT_NE(rig.http.open.front().url.find("packageAvailable"), std::string::npos);
    // Sets the event again, so the missing option below comes from the 499 and not from an event
    // that has ended. It also closes the request, as BuyAndDeliver expects a single open one.
    rig.http.Answer(R"({"event":"coinsOnTop","MinimumCoins":500})");
    rig.Frames(1);

    rig.BuyAndDeliver("p.big"); // BonusValue 499
    EXPECT_EQ(FormOf(rig.http.open.front().body).count("option"), 0u);
}

TEST(PaymentModuleTest, RefusedPurchaseLeavesTheRunningOneAlone) {
    ModuleRig rig;
    rig.module.CheckForPaymentEvents("https://pay.example/API/packageAvailable");
    rig.Frames(1);
    rig.http.Answer(R"({"event":"coinsOnTop","MinimumCoins":500})");
    rig.Frames(1);

    // No frame passes between the two calls, so the first purchase is still running when the
    // second is refused.
    ASSERT_TRUE(rig.module.Purchase("p.small", std::nullopt));
    EXPECT_FALSE(rig.module.Purchase("p.big", std::nullopt));
    // p.big's 499 misses the minimum, so the pending option is now empty. The form posted below
    // still has coinsOnTop: the running purchase kept the option it started with.
    EXPECT_EQ(rig.module.PendingPaymentEventOption(), std::nullopt) << "recomputed for the refused one";
    rig.Frames(2);
    ASSERT_EQ(rig.http.open.size(), 1u);
    EXPECT_EQ(FormOf(rig.http.open.front().body).at("option"), "coinsOnTop");
}

TEST(PaymentModuleTest, PurchaseRefusals) {
    mirelon::testing::LogCapture log;
    ModuleRig uninitialised(false);
    EXPECT_FALSE(uninitialised.module.Purchase("p.small", std::nullopt));
    EXPECT_TRUE(log.Contains("Purchasing item 'p.small' failed! Purchasing not yet initialized!"));

    ModuleRig rig;
    EXPECT_FALSE(rig.module.Purchase("p.none", std::nullopt));
    EXPECT_TRUE(log.Contains("Purchasing item 'p.none' failed! Product not available!"));
    rig.module.SetPlayerId(0);
    EXPECT_FALSE(rig.module.Purchase("p.small", std::nullopt));
    EXPECT_TRUE(log.Contains("Player ID was not set!"));
    rig.module.SetPlayerId(5);
    EXPECT_EQ(rig.settings.GetString("Payment_PlayerId"), "5");
    ASSERT_TRUE(rig.module.Purchase("p.small", std::nullopt));
    EXPECT_FALSE(rig.module.Purchase("p.small", std::nullopt));
    EXPECT_TRUE(log.Contains("A purchase is already in process!"));
    // Refused calls did not reach the store; the one accepted purchase did.
    EXPECT_EQ(rig.store.PurchaseCalls, 1);
}

TEST(PaymentModuleTest, StoreFailuresEndThePurchase) {
    ModuleRig rig;
    rig.store.NextPurchaseFailure = platform::StorePurchaseFailure::UserCancelled;
    ASSERT_TRUE(rig.module.Purchase("p.small", std::nullopt));
    rig.Frames(2);
    EXPECT_EQ(rig.calls, (std::vector<std::string>{"canceled"}));

    rig.calls.clear();
    rig.store.NextPurchaseFailure = platform::StorePurchaseFailure::PaymentDeclined;
    ASSERT_TRUE(rig.module.Purchase("p.small", std::nullopt));
    rig.Frames(2);
    EXPECT_EQ(rig.calls, (std::vector<std::string>{"error:PaymentDeclined \nProductID was: p.small"}));
    // Both failures release the module for the next purchase, and neither sends the server
    // anything, since nothing was delivered.
    EXPECT_TRUE(rig.module.Purchase("p.small", std::nullopt));
    EXPECT_TRUE(rig.http.sent.empty());
}

TEST(PaymentModuleTest, TransportFailuresPostTwiceFiveSecondsApart) {
    ModuleRig rig;
    rig.BuyAndDeliver("p.small");
    rig.http.FailConnection();
    // The retry waits 5 s: at 4.5 s there is one request, at 5.5 s there are two.
    rig.Seconds(4.5f);
    EXPECT_EQ(rig.http.sent.size(), 1u);
    rig.Seconds(1.0f);
    ASSERT_EQ(rig.http.sent.size(), 2u);
    EXPECT_EQ(rig.http.sent[0].body, rig.http.sent[1].body) << "one form, one receipt id";
    rig.http.FailConnection();
    rig.Seconds(20.0f);
    EXPECT_EQ(rig.http.sent.size(), 2u);
    ASSERT_EQ(rig.calls.size(), 1u);
    EXPECT_NE(rig.calls[0].find("Package for player 9000000123 was p.small. Tried it 2 times."),
              std::string::npos);
    // The store still holds the transaction because the server never accepted it, and that does
    // not block another purchase.
    EXPECT_EQ(rig.store.Unconfirmed().size(), 1u);
    EXPECT_TRUE(rig.module.Purchase("p.big", std::nullopt));
}

TEST(PaymentModuleTest, ReceiptAndPrefixNeverReachTheLog) {
    mirelon::testing::LogCapture log;
    ModuleRig rig;
    rig.BuyAndDeliver("p.small");
    rig.http.FailConnection();
    rig.Seconds(6.0f);
    rig.http.Answer(R"({"Result":"OK"})");
    rig.Frames(2);
    // Shows first that the capture works; without it, the three negative checks would also pass on
    // an empty log.
    EXPECT_TRUE(log.Contains("Got a WWW error (connection refused)"));
    EXPECT_FALSE(log.Contains("abcdefghijkl"));
    EXPECT_FALSE(log.Contains("request="));
    EXPECT_FALSE(log.Contains("Digest"));
}

TEST(PaymentModuleTest, WatchdogFailsAfterThirtySecondsAndRetriesAfterSixtyMore) {
    ModuleRig rig(false);
    rig.store.NextInitAnswer = platform::InAppStoreSandbox::InitAnswer::Never;
    rig.module.Start();
    rig.module.Initialize();
    rig.Seconds(29.0f);
    EXPECT_TRUE(rig.calls.empty());
    // 29 + 1.5 = 30.5 s passes the 30 s limit. The later steps reach 89 s and 90.5 s, on either
    // side of the retry at 90 s.
    rig.Seconds(1.5f);
    EXPECT_EQ(rig.calls, (std::vector<std::string>{"initfailed", "error:AppNotKnown"}));
    EXPECT_EQ(rig.store.InitializeCalls, 1);
    rig.Seconds(58.5f);
    EXPECT_EQ(rig.store.InitializeCalls, 1);
    rig.Seconds(1.5f);
    EXPECT_EQ(rig.store.InitializeCalls, 2) << "registered again about 90 s after the start";
}

TEST(PaymentModuleTest, PausingTheAppStopsTheWatchdog) {
    for (const bool paused : {true, false}) {
        ModuleRig rig(false);
        rig.store.NextInitAnswer = platform::InAppStoreSandbox::InitAnswer::Never;
        rig.module.Start();
        rig.module.Initialize();
        rig.Seconds(10.0f);
        rig.lifecycle.SetPaused(paused); // a resume stops it just as a pause does
        // 10 + 40 = 50 s is well past the 30 s limit, so a watchdog still running would have
        // recorded initfailed.
        rig.Seconds(40.0f);
        EXPECT_TRUE(rig.calls.empty()) << paused;
        EXPECT_EQ(rig.store.InitializeCalls, 1);
    }
}

TEST(PaymentModuleTest, SaveGamePackageListFeedsTheItems) {
    struct Case {
        const char* name;
        bool connectionFails;
        std::string body;
        // 0 items skips the item checks below; storeInits 0 means the store is not initialised
        // when the list can't be used.
        std::size_t items;
        int storeInits;
        const char* logLine;
    };
    // Property names are accepted in different letter case, BonusPremium 1 or 0 becomes
    // IsBonusOffer, and Maintenance wins over packages in the same reply.
    const std::vector<Case> cases{
        {"packages", false,
         R"({"success":true,"PACKAGES":[{"base":100,"bonus":120,"bonusPremium":1,"packageName":"p.small","tier":"t1"},)"
         R"({"Base":200,"Bonus":200,"BonusPremium":0,"PackageName":"p.big","Tier":"t2"}]})",
         2, 1, "Initialized 2 paymentitems."},
        {"maintenance", false, R"({"Maintenance":true,"Packages":[{"Base":1,"PackageName":"p.small"}]})", 0,
         0, "SaveGameServer is offline..."},
        {"offline", true, "", 0, 0, "Got a WWW error (connection refused) when contacting savegame server."},
        {"garbage", false, "<html>", 0, 0, "Unreadable savegame server reply"},
    };
    for (const Case& c : cases) {
        mirelon::testing::LogCapture log;
        ModuleRig rig(false);
        rig.module.Start();
        rig.Frames(1);
        rig.module.SetSaveGameServer(true, "https://save.example/", "key-1");
        // Fetches the list first; the store is initialised once a usable reply has been read.
        rig.module.InitializePreloaded();
        rig.Frames(1);
        ASSERT_EQ(rig.http.open.size(), 1u) << c.name;
        EXPECT_EQ(rig.http.open.front().url, "https://save.example/api/payment/mobilepackages");
        ASSERT_NE(rig.http.open.front().headers.Find("apiKey"), nullptr);
        EXPECT_EQ(*rig.http.open.front().headers.Find("apiKey"), "key-1");
        EXPECT_DOUBLE_EQ(rig.http.open.front().timeout, 3.0);
        c.connectionFails ? rig.http.FailConnection() : rig.http.Answer(c.body);
        rig.Frames(3);
        EXPECT_TRUE(log.Contains(c.logLine)) << c.name << "\n" << log.Text();
        EXPECT_EQ(rig.store.InitializeCalls, c.storeInits) << c.name;
        if (c.items > 0) {
            const auto* items = rig.module.GetPaymentItems();
            ASSERT_NE(items, nullptr);
            // The rig began with three items, so two here means the list replaced them.
            ASSERT_EQ(items->size(), c.items);
            EXPECT_EQ((*items)[0].PackageId, "p.small");
            EXPECT_EQ((*items)[0].Value, 100);
            EXPECT_EQ((*items)[0].BonusValue, 120);
            EXPECT_TRUE((*items)[0].IsBonusOffer);
            EXPECT_EQ((*items)[0].Tier, "t1");
            EXPECT_FALSE((*items)[1].IsBonusOffer);
        }
    }
}

TEST(PaymentModuleTest, InitialisationWithoutItemsReportsNoConfig) {
    ModuleRig rig(false);
    // Clears the items the rig has set. The 40 s below exceed the 30 s watchdog, and the single
    // entry shows that no initfailed follows.
    rig.module.SetPaymentItems({});
    rig.module.Start();
    rig.module.Initialize();
    rig.Seconds(40.0f);
    EXPECT_EQ(rig.calls, (std::vector<std::string>{"error:No payment config!"}));
    EXPECT_EQ(rig.store.InitializeCalls, 0);
}

TEST(PaymentModuleTest, RepeatedDeliveryOfOneTransactionSendsOneRequest) {
    platform::MemoryKeyValueStore settings;
    // An earlier run left the same transaction twice, once in other letters.
    settings.SetString("store_sandbox_pending",
                       R"([{"transaction":"sandbox.ABC","product":"p.small","receipt":"r1"},)"
                       R"({"transaction":"sandbox.abc","product":"p.small","receipt":"r1"}])");
    // Lends its loop, client and lifecycle; its own module is never started. The module under test
    // gets the store built over the settings above.
    ModuleRig rig(false);
    platform::InAppStoreSandbox store(rig.loop, settings);
    store.SetCatalogue({Priced("p.small", "4.99")});
    auto environment = rig.Environment();
    environment.Store = &store;
    PaymentModule module;
    module.Attach(environment);
    module.OnRegister();
    module.SetPlayerId(1);
    module.SetPaymentItems({Item("p.small", 100, 100)});
    module.Start();
    module.Initialize();
    // No purchase is made: the pending deliveries arrive by themselves after initialisation, and
    // ids differing in letter case count as one transaction.
    rig.Frames(5);
    EXPECT_EQ(rig.http.sent.size(), 1u);
}

TEST(PaymentModuleTest, DerivedValuesAndPrices) {
    struct DiscountCase {
        int value;
        int bonus;
        int discount;
    };
    // The extra share in percent, with halves going to the even number: 8 to 9 is 12.5 and gives
    // 12, 8 to 11 is 37.5 and gives 38. A value of 0 gives 0 instead of a division.
    for (const DiscountCase& c :
         std::vector<DiscountCase>{{100, 125, 25}, {8, 9, 12}, {8, 11, 38}, {0, 5, 0}}) {
        EXPECT_EQ(Item("x", c.value, c.bonus).Discount(), c.discount) << c.value << "/" << c.bonus;
    }
    ModuleRig rig;
    // The quotient is 0.0499; the expected 0.05 is that value rounded, for EXPECT_FLOAT_EQ allows
    // a few float steps and no more.
    EXPECT_FLOAT_EQ(rig.module.GetPricePerPremium(), 0.05f); // 4.99 / 100
    EXPECT_EQ(rig.module.GetLocalizedCurrencySymbol(), "€");
    // Parsed before comparing, so key order does not matter. UserId is text while GameId is a
    // number.
    EXPECT_EQ(nlohmann::json::parse(rig.module.GetPayloadJson()),
              (nlohmann::json{{"GameId", 4711}, {"UserId", "9000000123"}, {"Store", "google"}}));
    rig.module.SetPaymentItems({Item("p.small", 0, 0)});
    EXPECT_EQ(rig.module.GetPricePerPremium(), 0.0f);
    EXPECT_EQ(rig.module.GetPricePerIngameUnit(Item("p.small", 0, 0)), 0.0);
}

TEST(PaymentModuleTest, DisposeKeepsOnlyTheEventListeners) {
    ModuleRig rig;
    int events = 0;
    auto sub = rig.module.OnGetPaymentEvent().Subscribe([&](const auto&) { ++events; });
    // Dispose drops the rig's purchase callbacks, but the payment event listener stays.
    // Registering again is enough to ask for events and buy.
    rig.module.Dispose();
    rig.module.OnRegister();
    rig.module.CheckForPaymentEvents("https://pay.example/API/packageAvailable");
    rig.Frames(1);
    rig.http.Answer("0");
    rig.Frames(1);
    EXPECT_EQ(events, 1);
    // A declined purchase normally records an error, so empty calls prove the old listeners are
    // gone.
    rig.store.NextPurchaseFailure = platform::StorePurchaseFailure::PaymentDeclined;
    ASSERT_TRUE(rig.module.Purchase("p.small", std::nullopt));
    rig.Frames(2);
    EXPECT_TRUE(rig.calls.empty());
}

} // namespace
} // namespace mirelon::store::testing
