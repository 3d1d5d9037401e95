// The shared popups as the running client shows them: templates from the data folder, data from
// the layers below (the wallet, the account), the reward list's merge.
#include "kernel/messages/EnclosureInterfaceMessages.h"
#include "kernel/messages/Navigate.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/values/json/MongoIdJson.h"
#include "platform/core/GameDataError.h"
#include "platform/json/Reader.h"
#include "server/account/AccountFakes.h"
#include "server/seams/IParkInput.h"
#include "server/seams/IStorePaymentManager.h"
#include "server/seams/InsufficientLevelNotificationData.h"
#include "server/seams/RewardNotificationData.h"
#include "server/wallet/PaymentManager.h"
#include "server/wallet/PaymentNotificationData.h"
#include "server/wallet/VOBuyOption.h"
#include "ui/popups/FeaturePurchase.h"
#include "ui/popups/SharedPopups.h"
#include "ui/testing/PopupRig.h"

#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace mirelon::ui {
namespace {

// Stands in for the shop and records which windows it was asked to open, in order.
struct Store : server::IStorePaymentManager {
    bool PaymentModuleInitialized() const override { return ready; }
    void OpenPaymentWindow() override { windows.push_back("PaymentWindow"); }
    void OpenPaymentWindow(const kernel::Navigate& navigate) override {
        windows.push_back(navigate.WindowType);
        // True when the Navigate asks for the fully modal mode and has all four flags set. The
        // overload without arguments leaves modal alone, so a true value also proves that this
        // overload was used.
        modal = navigate.Mode == kernel::WindowMode::FullyModal && navigate.ShowFadeIn &&
                navigate.ShowAdvisor && navigate.DeleteHistory && navigate.ForceWindowClose;
    }
    bool ready = true;
    bool modal = false;
    std::vector<std::string> windows;
};

// Counts the calls that end a running drag in the park.
struct ParkInput : server::IParkInput {
    void ForceEndDrag() override { ++ended; }
    int ended = 0;
};

// The popup canvas with the templates of the data folder and a real wallet.
struct DataPopupRig : testing::PopupRig {
    Store store;
    ParkInput park;
    // The player's level 7 is what the popup on insufficient levels prints later.
    mirelon::testing::FakeUserManager users{nlohmann::json{{"current_level", 7}}};
    // Uses bus from the base class, which is built before the members, and store, which therefore
    // has to stay declared above it.
    server::PaymentManager wallet{nullptr, bus, nullptr,
                                  {},      {},  kernel::Later<server::IStorePaymentManager>(store)};
    std::vector<std::string> published;

    DataPopupRig() {
        graph.SetTemplateFolder(MIRELON_DATA_DIR "/ui");
        // The wallet is set up before the locator hands it out as the balance provider.
        wallet.Initialize();
        locator.Provide<server::IBalanceProvider>(&wallet);
        locator.Provide<server::IStorePaymentManager>(&store);
        locator.Provide<server::IParkInput>(&park);
        locator.Provide<server::IUserManager>(&users);
        // Messages go into published in the order of their arrival, a navigation with the name of
        // its window. The lambdas hold this, so the rig must stay where it was built while it is
        // subscribed.
        tokens.push_back(bus.Subscribe<kernel::Navigate>(
            [this](const kernel::Navigate& m) { published.push_back("navigate " + m.WindowType); }));
        tokens.push_back(bus.Subscribe<kernel::ToggleCareInterfaceMessage>(
            [this](const auto&) { published.push_back("care"); }));
        tokens.push_back(bus.Subscribe<kernel::ToggleFeedInterfaceMessage>(
            [this](const auto&) { published.push_back("feed"); }));
        tokens.push_back(bus.Subscribe<kernel::TogglePlayInterfaceMessage>(
            [this](const auto&) { published.push_back("play"); }));
    }

    platform::SceneObject& Part(const std::string& type, const std::string& path) {
        platform::SceneObject* part = View(type)->Owner().FindChild(path);
        // Puts the path into the failure text. The reference is returned either way, so callers
        // must name a part that the template has.
        EXPECT_NE(part, nullptr) << path;
        return *part;
    }
    std::string Text(const std::string& type, const std::string& path) {
        return Part(type, path).GetComponent<platform::TextLabel>()->Text();
    }
    bool Shown(const std::string& type, const std::string& path) { return Part(type, path).ActiveSelf(); }
};

// Payment data with the fixed texts "Buy" and "Sure?". The tests set the price afterwards, as the
// constructor call here gives none.
std::shared_ptr<server::PaymentNotificationData> PaymentData(const std::string& type, std::string image) {
    return std::make_shared<server::PaymentNotificationData>(kernel::NotificationConfig(type, {}), "Buy",
                                                             "Sure?", true, std::move(image),
                                                             kernel::PopupPriority::PRIORITY_STANDARD, false);
}

TEST(StandardPopupData, PricesImagesAndTheCheckBoxAreFilledFromTheDataAndResetOnReuse) {
    DataPopupRig rig;
    // One view goes through four fills in this test, and what one fill sets has to be gone or
    // replaced in the next.
    const std::string big = "BigImageStandard";

    auto offer = PaymentData("BigImageStandardNotification", "product_fern");
    offer->Price = server::VOPrice(900, server::Currency::Default, false, true);
    offer->AdditionalImageNames = {"icon_coins", ""};
    offer->AdditionalTexts = {"Placed at once"};
    offer->ShowToggle = true;
    offer->ToggleDefaultValue = true;
    offer->ToggleText = "Don't ask again";
    rig.Show(big, offer);
    ASSERT_EQ(rig.Open(), big);
    // The cast throws std::bad_cast if the view has another class. The reference is used to the
    // end of the test, as closing keeps the view for the next request.
    auto& view = dynamic_cast<BigImageStandardNotification&>(*rig.View(big));
    EXPECT_TRUE(rig.Shown(big, "Window/Price"));
    EXPECT_EQ(rig.Text(big, "Window/Price/Amount"), "900");
    EXPECT_TRUE(rig.Shown(big, "Window/DiscountBanner"));
    // The offer sets no second price, so the place for it stays hidden.
    EXPECT_FALSE(rig.Shown(big, "Window/PriceAdditional"));
    EXPECT_TRUE(rig.Shown(big, "Window/AdditionalData"));
    EXPECT_EQ(rig.Text(big, "Window/AdditionalData/Text"), "Placed at once");
    EXPECT_TRUE(rig.Shown(big, "Window/AdditionalData/Icon"));
    EXPECT_EQ(rig.Part(big, "Window/AdditionalData/Icon").GetComponent<platform::Image>()->Sprite(),
              "icon_coins");
    EXPECT_FALSE(rig.Shown(big, "Window/AdditionalData/Extra")); // an empty name shows no image
    ASSERT_TRUE(rig.Shown(big, "Window/Toggle"));
    EXPECT_TRUE(view.Toggle->IsOn());
    EXPECT_EQ(rig.Text(big, "Window/Toggle/Text"), "Don't ask again");
    // The outline is on for the product picture and off again for the character picture of the
    // next fill.
    EXPECT_TRUE(view._productImageOutline->Enabled());
    rig.CloseTop();

    // The reused view after a popup without price, images or check box.
    rig.Show(big, std::make_shared<kernel::StandardNotificationData>(
                      kernel::NotificationConfig("BigImageStandardNotification", {}), "Locked", "Later.",
                      true, "char_investor", kernel::PopupPriority::PRIORITY_STANDARD, false));
    ASSERT_EQ(rig.Open(), big);
    EXPECT_FALSE(rig.Shown(big, "Window/Price"));
    EXPECT_FALSE(rig.Shown(big, "Window/DiscountBanner"));
    EXPECT_FALSE(rig.Shown(big, "Window/AdditionalData/Icon"));
    EXPECT_FALSE(rig.Shown(big, "Window/Toggle"));
    EXPECT_FALSE(view._productImageOutline->Enabled());
    rig.CloseTop();

    // A received price keeps the display's colours; the next paid price is coloured again.
    auto gain =
        std::make_shared<NotificationData>(kernel::NotificationConfig("BigImageStandardNotification", {}));
    // The third argument marks the price as received. This data type holds its price by pointer,
    // where the payment data above was given a VOPrice itself.
    gain->Price = std::make_shared<server::VOPrice>(5, server::Currency::Premium, true);
    gain->AdditionalPrice = server::VOPrice(70, server::Currency::Default);
    rig.Show(big, gain);
    // Set by this fill on the shared display. The paid price below has to clear it again, or it
    // would be left uncoloured too.
    EXPECT_TRUE(view._priceDisplay->DontChangeColor);
    ASSERT_TRUE(rig.Shown(big, "Window/PriceAdditional"));
    EXPECT_EQ(rig.Text(big, "Window/PriceAdditional/Amount"), "70");
    rig.CloseTop();
    auto paid =
        std::make_shared<NotificationData>(kernel::NotificationConfig("BigImageStandardNotification", {}));
    paid->Price = std::make_shared<server::VOPrice>(5, server::Currency::Premium);
    rig.Show(big, paid);
    EXPECT_FALSE(view._priceDisplay->DontChangeColor);
    // The 70 of the fill before must not stay visible next to the new price.
    EXPECT_FALSE(rig.Shown(big, "Window/PriceAdditional"));
}

TEST(StandardPopupData, TheStandardPopupOpensFromItsTemplateWithTextsPriceAndButtons) {
    DataPopupRig rig;
    auto offer = PaymentData("StandardNotification", "");
    offer->Price = server::VOPrice(250, server::Currency::Default);
    int confirmed = 0;
    // Added to the data before Show, since the row of buttons is made while the view is filled.
    offer->Config.NotificationButtons.push_back(
        kernel::NotificationButton("Buy", [&confirmed](kernel::INotification&) { ++confirmed; }));
    rig.Show("Standard", offer);
    ASSERT_EQ(rig.Open(), "Standard");
    EXPECT_EQ(rig.Text("Standard", "Window/Title"), "Buy");
    EXPECT_EQ(rig.Text("Standard", "Window/Message"), "Sure?");
    EXPECT_EQ(rig.Text("Standard", "Window/Price/Amount"), "250");
    platform::SceneObject& buttons = rig.Part("Standard", "Window/Buttons");
    // An assertion that ends the test, because the next line takes the first child.
    ASSERT_EQ(buttons.Children().size(), 1u);
    // The button may sit below the row's direct child, so the search goes through the children as
    // well.
    buttons.Children()[0]->GetComponentInChildren<platform::Button>()->OnClick().Invoke();
    EXPECT_EQ(confirmed, 1);
}

TEST(InsufficientCurrencyPopup, TheWalletsAlertOpensWithItsPriceAndItsButtonLeadsToTheBank) {
    DataPopupRig rig;
    // The wallet gives back the message for the popup, and the test publishes it, so wallet, bus
    // and popup manager are tested as one chain. The popup shows the full price of 500.
    auto alert = rig.wallet.ShowInsufficientAlert(server::VOPrice(500, server::Currency::Default), 1,
                                                  server::PaymentFailure::Balance);
    ASSERT_NE(alert, nullptr);
    rig.bus.Publish(*alert);
    ASSERT_EQ(rig.Open(), "InsufficientCurrency");
    EXPECT_TRUE(rig.View("InsufficientCurrency")->Owner().ActiveSelf());
    EXPECT_EQ(rig.Text("InsufficientCurrency", "Window/Price/Amount"), "500");
    platform::SceneObject& row = rig.Part("InsufficientCurrency", "Window/Buttons");
    ASSERT_EQ(row.ChildCount(), 1u);
    // The click does two things within the call: it sends the navigation to the bank and closes
    // the popup.
    row.Children()[0]->GetComponent<platform::Button>()->OnClick().Invoke();
    EXPECT_EQ(rig.published, std::vector<std::string>{"navigate BankWindow"});
    EXPECT_EQ(rig.Open(), "");
}

// Missing premium currency leads to the payment window in place of a popup. The request still
// takes the slot for the rest of the frame, then runs its close callback and gives the slot to the
// next request, whether or not the payment module is ready.
TEST(InsufficientCurrencyPopup, APremiumShortIsNeverShownAndOpensThePaymentWindowAtTheEndOfTheFrame) {
    for (const bool ready : {true, false}) {
        SCOPED_TRACE(ready ? "payment module ready" : "payment module not ready");
        DataPopupRig rig;
        rig.store.ready = ready;
        int closed = 0;
        auto data = PaymentData("InsufficientCurrencyNotification", "");
        data->Price = server::VOPrice(30, server::Currency::Premium);
        data->OnClose = [&](kernel::INotification&) { ++closed; };
        rig.Show("InsufficientCurrency", data);
        // Waits behind the hidden popup. It opens later without a click, which proves that the
        // slot was released.
        rig.Show("A");
        EXPECT_FALSE(rig.View("InsufficientCurrency")->Owner().ActiveSelf());
        // Nothing is opened within the Show call; the payment window follows when the frame has
        // run.
        EXPECT_TRUE(rig.store.windows.empty());
        rig.Advance(0.05f);
        EXPECT_EQ(closed, 1);
        EXPECT_EQ(rig.Open(), "A"); // the slot is handed on
        if (ready) {
            // The window is asked for directly at the store, not by a message, so published holds
            // no navigation.
            EXPECT_EQ(rig.store.windows, std::vector<std::string>{"PaymentWindow"});
            EXPECT_TRUE(rig.store.modal);
            // The three care interfaces are toggled, in this order, and a drag in the park is
            // ended once before the player is left with the modal window.
            EXPECT_EQ(rig.published, (std::vector<std::string>{"care", "feed", "play"}));
            EXPECT_EQ(rig.park.ended, 1);
        } else {
            // Without the payment module neither the window nor the messages nor the end of a drag
            // belong to the outcome; the popup just closes.
            EXPECT_TRUE(rig.store.windows.empty());
            EXPECT_TRUE(rig.published.empty());
        }
    }
}

// Names the product level twice, so that a replacement which stops after the first hit is noticed.
// Other keys come back as "loca:" and the key, which shows which text was asked for.
struct LevelLoca : kernel::ILoca {
    std::string Get(std::string_view key) const override {
        return key == "popup_level_to_low_text" ? "Level $playerLevel$, needs $productLevel$ ($productLevel$)"
                                                : "loca:" + std::string(key);
    }
};

TEST(InsufficientLevelPopup, ShowsTheNeededAndThePlayersLevel) {
    DataPopupRig rig;
    LevelLoca loca;
    // Provided before Show, as the texts are looked up while the popup is filled.
    rig.locator.Provide<kernel::ILoca>(&loca);
    rig.Show("InsufficientLevel", std::make_shared<server::InsufficientLevelNotificationData>(
                                      kernel::NotificationConfig("InsufficientLevelNotification", {}), 12));
    ASSERT_EQ(rig.Open(), "InsufficientLevel");
    EXPECT_EQ(rig.Text("InsufficientLevel", "Window/Title"), "loca:popup_level_to_low_title");
    // 7 comes from the user manager of the rig and 12 from the data; both places for the 12 are
    // filled.
    EXPECT_EQ(rig.Text("InsufficientLevel", "Window/Message"), "Level 7, needs 12 (12)");
    EXPECT_TRUE(rig.Shown("InsufficientLevel", "Window/Message"));
}

// Records feature and option as one text. A feature other than the bulldozer is written as "?", so
// a wrong one fails the comparison.
struct FeatureShop : ui::IFeaturePurchase {
    void BuyFeature(server::UnlockFeature feature, const std::string& option) override {
        bought.push_back(std::string(feature == server::UnlockFeature::bulldozer ? "bulldozer " : "? ") +
                         option);
    }
    std::vector<std::string> bought;
};

// Where the server named no such buy option, the chosen one is refused with the error popup and
// nothing is bought.
TEST(BuyFeaturePopup, ShowsBothOptionsPricesAndBuysWithTheChosenOneThenCloses) {
    struct Case {
        const char* name;
        bool premium;
        // False leaves the two bulldozer options out of what the server sent.
        bool priced;
    };
    for (const Case c :
         {Case{"premium", true, true}, Case{"default", false, true}, Case{"unpriced", true, false}}) {
        SCOPED_TRACE(c.name);
        const bool premium = c.premium;
        DataPopupRig rig;
        FeatureShop shop;
        rig.locator.Provide<ui::IFeaturePurchase>(&shop);
        rig.locator.Provide<server::IPaymentManager>(&rig.wallet);
        // The options take the way of a server answer: JSON is read into VOBuyOption and handed to
        // the wallet, where the popup finds the prices by option id.
        std::vector<server::VOBuyOption> options;
        platform::json::Read(
            c.priced
                ? nlohmann::json::array(
                      {{{"_id", "bulldozer_unlock_pm"}, {"price", {{"price", 40}, {"Currency", "premium"}}}},
                       {{"_id", "bulldozer_unlock_ig"},
                        {"price", {{"price", 800}, {"Currency", "default"}}}}})
                : nlohmann::json::array(
                      {{{"_id", "feature_premium"}, {"price", {{"price", 25}, {"Currency", "premium"}}}}}),
            options);
        rig.wallet.OnBuyOptionsReceived(options);
        // Writes the JSON of one price display with its label. The reference to the label is a
        // path from the popup's root: for "Premium" it is "Premium/Amount", the same path that the
        // checks below read.
        auto price = [](const std::string& name) {
            return R"({"name": ")" + name + R"(", "components": [{"class": "PriceDisplay", "fields": {
                "_priceText": {"object": ")" +
                   name + R"(/Amount", "class": "TextLabel"}}}],
                "children": [{"name": "Amount", "components": [{"class": "TextLabel"}]}]})";
        };
        // The test brings its own small template with an icon and two prices, so it does not
        // depend on the layout in the data folder.
        rig.AddTemplate("BuyFeatureNotification", R"({"active": false, "components": [
            {"class": "BuyFeatureNotification", "fields": {
              "_image": {"object": "Icon", "class": "Image"},
              "_premiumDislpay": {"object": "Premium", "class": "PriceDisplay"},
              "_defaultDislpay": {"object": "Default", "class": "PriceDisplay"}}}],
            "children": [{"name": "Icon", "components": [{"class": "Image"}]}, )" +
                                                      price("Premium") + ", " + price("Default") + "]}");
        // Carries the ids of both options; BuyPremium uses the first and BuyDefault the second.
        rig.Show("BuyFeature",
                 std::make_shared<ui::BuyFeatureNotificationData>(
                     kernel::NotificationConfig("BuyFeatureNotification", {}), "Bulldozer", "Buy it?",
                     server::UnlockFeature::bulldozer, "bulldozer_unlock_pm", "bulldozer_unlock_ig"));
        ASSERT_EQ(rig.Open(), "BuyFeature");
        EXPECT_EQ(rig.Part("BuyFeature", "Icon").GetComponent<platform::Image>()->Sprite(),
                  "icon_bulldozer_colored");
        auto& view = dynamic_cast<BuyFeatureNotification&>(*rig.View("BuyFeature"));
        if (!c.priced) {
            std::vector<std::string> refusals;
            // Has to exist while BuyPremium runs, to hear the refusal. It is declared after
            // refusals, which its lambda writes to, and is therefore destroyed before it.
            const platform::Subscription listening = platform::RefusedActions::Listen(
                [&](const std::string& reason) { refusals.push_back(reason); });
            view.BuyPremium();
            EXPECT_TRUE(shop.bought.empty());
            ASSERT_EQ(refusals.size(), 1u);
            // The reason names the option that was not found. The popup closes in this case too.
            EXPECT_NE(refusals[0].find("bulldozer_unlock_pm"), std::string::npos) << refusals[0];
            EXPECT_EQ(rig.Open(), "");
            // The price checks below need options that this case does not have.
            continue;
        }
        EXPECT_EQ(rig.Text("BuyFeature", "Premium/Amount"), "40");
        EXPECT_EQ(rig.Text("BuyFeature", "Default/Amount"), "800");
        // The chosen method decides which id reaches the shop; both prices are on show in either
        // case.
        premium ? view.BuyPremium() : view.BuyDefault();
        EXPECT_EQ(shop.bought, std::vector<std::string>{premium ? "bulldozer bulldozer_unlock_pm"
                                                                : "bulldozer bulldozer_unlock_ig"});
        EXPECT_EQ(rig.Open(), "");
    }
}

// A grant of a product, or (product empty) another reward.
struct Grant : server::IVisualizableAction, server::IAddProductAction {
    Grant(std::string product, std::uint32_t amount, std::string info = "")
        : product(std::move(product)), amount(amount), info(std::move(info)) {}
    server::ActionType Type() const override { return server::ActionType::AddProduct; }
    void Execute(server::GlobalActionParams&) override {}
    nlohmann::json GetParams() const override { return nlohmann::json::object(); }
    bool PlayEffect() const override { return false; }
    void PlayEffect(bool) override {}
    void ScreenPosition(float, float) override {}
    std::int32_t SortValue() const override { return 0; }
    std::string GetSubIcon() const override { return {}; }
    std::string ProductId() const override { return product; }
    std::uint32_t Amount() const override { return amount; }
    void Amount(std::uint32_t value) override { amount = value; }
    std::shared_ptr<server::IVisualizableAction> CopyGrant() const override {
        // Takes info along, so the test can tell from which grant a merged reward was copied.
        return std::make_shared<Grant>(product, amount, info);
    }
    std::string product;
    std::uint32_t amount;
    std::string info;
};

// A reward without a product, which the merging has to pass through unchanged.
struct Coins : server::IVisualizableAction {
    server::ActionType Type() const override { return server::ActionType::GrantBalance; }
    void Execute(server::GlobalActionParams&) override {}
    nlohmann::json GetParams() const override { return nlohmann::json::object(); }
    bool PlayEffect() const override { return false; }
    void PlayEffect(bool) override {}
    void ScreenPosition(float, float) override {}
    std::int32_t SortValue() const override { return 0; }
    std::string GetSubIcon() const override { return {}; }
};

TEST(RewardPopupData, GrantsOfOneProductAreShownAsOneWithoutChangingTheGrants) {
    // The one grant with an info text; the other fern grants leave it empty.
    auto first = std::make_shared<Grant>("fern", 1, "seedling");
    auto coins = std::make_shared<Coins>();
    const std::vector<std::shared_ptr<server::IVisualizableAction>> actions = {
        first, coins, std::make_shared<Grant>("fern", 2), std::make_shared<Grant>("palm", 4),
        std::make_shared<Grant>("fern", 3)};
    const server::RewardNotificationData data(kernel::NotificationConfig("RewardNotification", {}), "", "",
                                              actions, 0.0f);
    // Five actions become three rewards: fern, coins and palm, in the order in which they first
    // appear.
    ASSERT_EQ(data.Rewards.size(), 3u);
    const auto& fern = dynamic_cast<const Grant&>(*data.Rewards[0]);
    EXPECT_EQ(fern.product, "fern");
    // 1 + 2 + 3 from the three fern grants. The info text shows that the first of them was the one
    // copied.
    EXPECT_EQ(fern.amount, 6u);
    EXPECT_EQ(fern.info, "seedling");
    // The same object as in the actions, not a copy.
    EXPECT_EQ(data.Rewards[1], coins);
    EXPECT_EQ(dynamic_cast<const Grant&>(*data.Rewards[2]).amount, 4u);
    // The sum went into a copy, so the first grant still holds its own amount of 1. Adding to it
    // directly would change what is granted, not just what is shown.
    EXPECT_NE(data.Rewards[0], first);
    EXPECT_EQ(first->amount, 1u);
    // The full list of five stays available beside the merged one. The vectors hold pointers, so
    // this compares the objects' identity as well as their order.
    EXPECT_EQ(data.Actions, actions);
}

} // namespace
} // namespace mirelon::ui
