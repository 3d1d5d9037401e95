#include "ui/popups/SharedPopups.h"

#include "kernel/messages/ErrorNotificationData.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/messages/StandardNotificationData.h"
#include "kernel/services/ErrorLogger.h"
#include "platform/core/Event.h"
#include "server/seams/IStorePaymentManager.h"
#include "server/wallet/Balance.h"
#include "server/wallet/IBalanceProvider.h"
#include "ui/popups/BugReportLink.h"
#include "ui/testing/PopupRig.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace mirelon::ui {
namespace {

using testing::PopupRig;

// The server's side of error reports: answers with a hash when the test says so.
struct AnsweringSink : kernel::IErrorReportSink {
    // Reports are dropped here: a test raises `answered` itself, so no report has to be sent
    // before a hash can arrive.
    void ThrowException(platform::LogType, const std::string&, const std::string&, std::int32_t) override {}
    // The logger listens directly on the event, so Raise has delivered the hash by the time it
    // returns and tests can check the popup without advancing frames.
    platform::Subscription OnReportAnswered(std::function<void(const std::string&)> handler) override {
        return answered.Subscribe(std::move(handler));
    }
    platform::Event<const std::string&> answered;
};

// Member order matters: the sink is built before the logger that takes it and destroyed after it.
// The locator and the scene live in the base, so they exist when the constructor registers the
// logger, and a popup still open at the end of a test outlives that logger.
struct ErrorPopupRig : PopupRig {
    AnsweringSink sink;
    kernel::ErrorLogger errors{sink};
    ErrorPopupRig() { locator.Provide<kernel::ErrorLogger>(&errors); }

    // The error popup as the reporter and the login refusals request it.
    void ShowError(bool standardData, int* pressed) {
        // The callback keeps the raw pointer, so the caller's counter must still exist whenever
        // the button is pressed. CloseOnClick is what ends the popup after the press; the callback
        // itself only counts.
        kernel::NotificationButton button("Reload", [pressed](kernel::INotification&) { ++*pressed; },
                                          {.CloseOnClick = true});
        kernel::NotificationConfig config("ErrorNotification", {std::move(button)});
        // The same view is fed with either data type, so the closing rules can be checked for
        // both.
        if (standardData) {
            Show("Error", std::make_shared<kernel::StandardNotificationData>(
                              std::move(config), "Update required", "Please update.", true, "",
                              kernel::PopupPriority::PRIORITY_ERROR, true));
        } else {
            Show("Error", std::make_shared<kernel::ErrorNotificationData>(std::move(config), "Oh no",
                                                                          "Something failed."));
        }
    }
    // A popup must have been shown and not destroyed, because the cast result is dereferenced
    // unchecked. Closing is allowed: the view can still be read afterwards.
    ErrorNotification& View() { return *dynamic_cast<ErrorNotification*>(PopupRig::View("Error")); }
    // Buttons from the config come first in this row, and report buttons are appended after them,
    // so Child(0) is the "Reload" button.
    platform::SceneObject& Row() { return *View().Owner().FindChild("Buttons"); }
    std::string Description() {
        return View().Owner().FindChild("Description")->GetComponent<platform::TextLabel>()->Text();
    }
};

// Tries three ways of closing from outside (overlay click, bus message, direct manager call), then
// the popup's own button. The manager must ignore the first three for both kinds of data.
TEST(ErrorPopup, OnlyItsButtonsCloseIt) {
    for (const bool standardData : {false, true}) {
        SCOPED_TRACE(standardData ? "standard data" : "error data");
        ErrorPopupRig rig;
        int pressed = 0;
        rig.ShowError(standardData, &pressed);
        ASSERT_EQ(rig.Open(), "Error");
        rig.manager->OnOverlayCloseClicked();
        rig.bus.Publish(kernel::CloseCurrentPopupMessage(rig.sender));
        rig.manager->CloseCurrentPopup();
        // Lets a frame's worth of time pass, so a close that was merely postponed would show up in
        // the next check too.
        rig.Advance(0.1f);
        EXPECT_EQ(rig.Open(), "Error") << "neither the overlay nor a close request dismisses it";
        EXPECT_TRUE(rig.View().IsOpen());

        rig.Row().Child(0)->GetComponent<platform::Button>()->OnClick().Invoke();
        rig.Advance(0.1f);
        EXPECT_EQ(pressed, 1);
        // An empty name from Open means that the slot is free.
        EXPECT_EQ(rig.Open(), "");
    }
}

TEST(ErrorPopup, TheReportHashGoesInFrontOfTheTextEscapedWithAReportButton) {
    ErrorPopupRig rig;
    int pressed = 0;
    rig.ShowError(false, &pressed);
    ASSERT_EQ(rig.Row().ChildCount(), 1u);

    // Only the opening bracket gets wrapped: "ab<b>12" becomes "ab<noparse><</noparse>b>12". The
    // label then prints the bracket instead of starting bold text, while Hash() keeps the raw
    // string.
    rig.sink.answered.Raise("ab<b>12");
    const std::string line = "<align=\"center\"><b> <color=\"red\"> ERROR: ab<noparse><</noparse>b>12"
                             "</color> </b>\n\n<align=\"left\">";
    EXPECT_EQ(rig.Description(), line + "Something failed.");
    EXPECT_EQ(rig.View().Hash(), "ab<b>12");
    ASSERT_EQ(rig.Row().ChildCount(), 2u);
    EXPECT_EQ(rig.Row().Child(1)->GetComponentInChildren<platform::TextLabel>()->Text(),
              "loca:btn_report_bug");

    rig.sink.answered.Raise("later");
    EXPECT_EQ(rig.Row().ChildCount(), 2u) << "the reporter hands one hash to a popup, then forgets it";

    // Calling the view directly goes around the reporter, which has already let go of this popup.
    // The new line goes in front of the old one, and each hash adds a button: one from the config
    // plus two for reports makes three.
    rig.View().AddErrorHash("second");
    // rfind with start position 0 matches at the beginning or not at all, so this is a "starts
    // with" check.
    EXPECT_EQ(rig.Description().rfind("<align=\"center\"><b> <color=\"red\"> ERROR: second", 0), 0u);
    EXPECT_NE(rig.Description().find(line + "Something failed."), std::string::npos);
    EXPECT_EQ(rig.Row().ChildCount(), 3u);
    EXPECT_EQ(pressed, 0) << "the report button does not close the popup";
    EXPECT_EQ(rig.Open(), "Error");
}

// Covers both ways out of the reporter: closing through the button, where the view survives and
// must stay without a hash, and destruction while still open. The third popup shows that a new
// receiver can register after either.
TEST(ErrorPopup, AClosedOrDestroyedPopupIsNoLongerTheReportsReceiver) {
    ErrorPopupRig rig;
    int pressed = 0;
    rig.ShowError(false, &pressed);
    rig.Row().Child(0)->GetComponent<platform::Button>()->OnClick().Invoke();
    rig.Advance(0.1f);
    rig.sink.answered.Raise("late");
    EXPECT_TRUE(rig.View().Hash().empty());

    rig.ShowError(false, &pressed);
    // Destroys the view while its popup is open, so the view has to deregister on destruction
    // without any close having run.
    rig.graph.DestroyImmediate(rig.View().Owner());
    rig.sink.answered.Raise("after"); // would reach the destroyed view (the sanitizer build sees it)
    rig.ShowError(false, &pressed);
    rig.sink.answered.Raise("fresh");
    EXPECT_EQ(rig.View().Hash(), "fresh");
}

TEST(ErrorPopup, AnOpenPopupOutlivingTheReporterForgetsIt) {
    // The running client destroys the container's services before the views kept across scenes.
    ErrorPopupRig rig;
    int pressed = 0;
    auto reporter = std::make_unique<kernel::ErrorLogger>(rig.sink);
    // Takes the place of the rig's logger, so the popup registers with one that this test can
    // destroy early.
    rig.locator.Provide<kernel::ErrorLogger>(reporter.get());
    rig.ShowError(false, &pressed);
    ASSERT_EQ(rig.Open(), "Error");
    // The order is the point of the test: the reporter goes first, and the view's own clean-up
    // then runs without it. The view must have dropped its pointer by then.
    reporter.reset();
    rig.graph.DestroyImmediate(rig.View().Owner()); // the sanitizer build sees a stale reporter

    // A living logger has to be registered before the next popup looks one up, because the
    // previous one is gone.
    rig.locator.Provide<kernel::ErrorLogger>(&rig.errors);
    rig.ShowError(false, &pressed);
    rig.sink.answered.Raise("fresh");
    EXPECT_EQ(rig.View().Hash(), "fresh");
}

// A wallet with a premium balance; only the balance check is used.
struct PremiumWallet : server::IBalanceProvider {
    const server::Balance& Balance() const override { return balance; }
    void Balance(server::Balance) override {}
    void UpdateBalance(const server::IBalanceChange&) override {}
    void RegisterValidator(server::IPriceValidator&, server::PriceType) override {}
    void DeregisterValidator(server::IPriceValidator&, server::PriceType) override {}
    bool ValidatorsReady() const override { return true; }
    // The limit is inclusive: a price of 50 passes with 50 premium and fails with 49. The currency
    // is not looked at, so a coin price sent here would be measured against premium as well.
    server::PaymentFailure HasSufficientBalance(const server::IBasePrice& price,
                                                std::uint32_t amount) override {
        return price.Price() * amount <= premium ? server::PaymentFailure::None
                                                 : server::PaymentFailure::BalancePremium;
    }
    std::int64_t Pay(const server::IBasePrice&, std::uint32_t) override { return 0; }
    std::unique_ptr<kernel::ShowPopupMessage> ShowInsufficientAlert(const server::IBasePrice&, std::uint32_t,
                                                                    server::PaymentFailure) override {
        return nullptr;
    }
    std::int32_t GetMaxPossibleBuyAmount(const server::IBasePrice&) override { return 0; }
    server::Balance balance;
    std::uint32_t premium = 0;
};

// Both overloads raise the same counter, so the tests don't depend on which one the popup calls.
struct PaymentWindow : server::IStorePaymentManager {
    bool PaymentModuleInitialized() const override { return true; }
    void OpenPaymentWindow() override { ++opened; }
    void OpenPaymentWindow(const kernel::Navigate&) override { ++opened; }
    int opened = 0;
};

// Services, component type and template are all in place before the first ShowConfirm. The
// callbacks hold a pointer to the rig, so it must not be moved or destroyed while a popup can
// still answer.
struct ConfirmRig : PopupRig {
    PremiumWallet wallet;
    PaymentWindow payment;
    std::vector<std::string> calls;
    ConfirmRig() {
        locator.Provide<server::IBalanceProvider>(&wallet);
        locator.Provide<server::IStorePaymentManager>(&payment);
        platform::RegisterComponent<ConfirmPremiumBuyNotification>(graph.Components(),
                                                                   "ConfirmPremiumBuyNotification");
        AddTemplate("ConfirmPremiumBuyNotification", testing::PopupTemplate("ConfirmPremiumBuyNotification"));
    }
    // Answers are recorded by name in one list, so a double answer or a buy followed by a decline
    // shows up as an extra entry. The config has no buttons; tests call OnConfirmBuy on the view
    // instead.
    void ShowConfirm(server::VOPrice price) {
        Show("ConfirmPremiumBuy",
             std::make_shared<ConfirmPremiumBuyNotificationData>(
                 kernel::NotificationConfig("ConfirmPremiumBuyNotification", {}), "Buy?", "Sure?", price, "",
                 [this](kernel::INotification&) { calls.push_back("buy"); },
                 [this](kernel::INotification&) { calls.push_back("decline"); }));
    }
    ConfirmPremiumBuyNotification& View() {
        return *dynamic_cast<ConfirmPremiumBuyNotification*>(PopupRig::View("ConfirmPremiumBuy"));
    }
};

// Every route must end with exactly one answer and a free slot. A premium shortage counts as a
// decline and also opens the payment window once.
TEST(ConfirmPremiumBuy, BuysOnceDeclinesOtherwiseAndSendsTheShortToThePaymentWindow) {
    struct Case {
        const char* name;
        server::VOPrice price;
        std::uint32_t premium;
        std::function<void(ConfirmRig&)> act;
        std::vector<std::string> calls;
        int paymentWindows;
    };
    const server::VOPrice gems(50, server::Currency::Premium);
    const std::vector<Case> cases = {
        {"enough premium", gems, 50, [](ConfirmRig& r) { r.View().OnConfirmBuy(); }, {"buy"}, 0},
        {"confirm twice",
         gems,
         50,
         [](ConfirmRig& r) {
             r.View().OnConfirmBuy();
             // No frame passes between the two calls, so the second meets a view that is still
             // there but has already answered.
             r.View().OnConfirmBuy();
         },
         {"buy"},
         0},
        {"too little premium", gems, 49, [](ConfirmRig& r) { r.View().OnConfirmBuy(); }, {"decline"}, 1},
        {"coins are not checked here",
         server::VOPrice(500, server::Currency::Default),
         0,
         [](ConfirmRig& r) { r.View().OnConfirmBuy(); },
         {"buy"},
         0},
        {"overlay", gems, 50, [](ConfirmRig& r) { r.manager->OnOverlayCloseClicked(); }, {"decline"}, 0},
        {"close message",
         gems,
         50,
         [](ConfirmRig& r) { r.bus.Publish(kernel::CloseCurrentPopupMessage(r.sender)); },
         {"decline"},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh rig for each case starts the answer list and the window counter from zero.
        ConfirmRig rig;
        rig.wallet.premium = c.premium;
        rig.ShowConfirm(c.price);
        ASSERT_EQ(rig.Open(), "ConfirmPremiumBuy");
        c.act(rig);
        rig.Advance(0.1f);
        EXPECT_EQ(rig.calls, c.calls);
        EXPECT_EQ(rig.payment.opened, c.paymentWindows);
        EXPECT_EQ(rig.Open(), "");
    }
}

// The buy callback is set and the decline callback is null. Such data never takes the slot, so no
// popup opens that would lack an answer for being dismissed.
TEST(ConfirmPremiumBuy, DataWithoutBothCallbacksIsRefused) {
    ConfirmRig rig;
    rig.Show("ConfirmPremiumBuy",
             std::make_shared<ConfirmPremiumBuyNotificationData>(
                 kernel::NotificationConfig("ConfirmPremiumBuyNotification", {}), "", "",
                 server::VOPrice(5, server::Currency::Premium), "", [](kernel::INotification&) {}, nullptr));
    EXPECT_EQ(rig.Open(), "");
}

TEST(PlaceHolderPopup, HoldsTheSlotForItsDelayThenLetsTheNextThrough) {
    PopupRig rig;
    platform::RegisterComponent<PlaceHolderNotification>(rig.graph.Components(), "PlaceHolderNotification");
    rig.AddTemplate("PlaceHolderNotification", testing::PopupTemplate("PlaceHolderNotification"));
    rig.Show("PlaceHolder", std::make_shared<PlaceHolderNotificationData>(
                                kernel::NotificationConfig("PlaceHolderNotification", {}), 1.5f, false));
    // Requested while the slot is taken, so it waits and opens by itself once the placeholder is
    // done.
    rig.Show("A");
    EXPECT_EQ(rig.Open(), "PlaceHolder");
    EXPECT_TRUE(rig.manager->IsAnyPopupActive(false)) << "a placeholder counts as a popup with overlay";
    rig.Advance(1.4f);
    EXPECT_EQ(rig.Open(), "PlaceHolder");
    // 1.4 + 0.15 makes 1.55 seconds, just past the delay of 1.5. The placeholder closes and "A"
    // opens within this one call.
    rig.Advance(0.15f);
    EXPECT_EQ(rig.Open(), "A");
}

TEST(BugReportLink, EncodesEveryValueAndFollowsOnlyHttps) {
    BugReportFacts facts{
        "https://support.example.org/", "DE", "mirelon", "a1b2", "5f1c", "Anna & Bo?x=1#", 12, "1.4.0"};
    // The country code is lowered to "de" and becomes a path segment, and the colon after "code"
    // is encoded as %3A. Reserved characters in the user name are encoded too, so "&" and "#"
    // can't split or cut off the query.
    EXPECT_EQ(BugReportUrl(facts),
              "https://support.example.org/de/index.php?game=mirelon&additionaldata=code%3Aa1b2&user=5f1c"
              "&username=Anna%20%26%20Bo%3Fx%3D1%23&userlevel=12&clientversion=1.4.0");
    // A page without a final slash gets one before the language, and its own path is kept. The 44
    // characters compared end inside "index.php", enough to see how the parts are joined.
    facts.SupportPage = "https://support.example.org/help";
    // Encoding works on UTF-8 bytes: "ë" is two bytes and becomes %C3%AB.
    facts.UserName = "Zoë";
    EXPECT_EQ(BugReportUrl(facts).value_or("").substr(0, 44), "https://support.example.org/help/de/index.ph");
    EXPECT_NE(BugReportUrl(facts).value_or("").find("username=Zo%C3%AB&"), std::string::npos);

    // These pages yield no link at all: an empty one, two with other schemes, two without a host,
    // and one each with a user part before the host, a query of its own and a space.
    for (const char* refused : {"", "http://support.example.org/", "javascript:alert(1)", "https://",
                                "https:///path", "https://evil.example@support.example.org/",
                                "https://support.example.org/?x=", "https://support.example.org /"}) {
        facts.SupportPage = refused;
        EXPECT_FALSE(BugReportUrl(facts).has_value()) << refused;
    }
}

} // namespace
} // namespace mirelon::ui
