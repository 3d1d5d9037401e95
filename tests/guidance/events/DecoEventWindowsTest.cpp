/*
 * Drives the decoration event's window, its end window and the event shop from their real
 * templates, with a faked wallet, reward counts and batch service. The rig subscribes to popup and
 * navigation messages and stores them, so a test taps a cell, inspects the stored popup and
 * presses its first button to confirm. A confirmed reward purchase changes the wallet and the
 * reward counts and puts a command in the lazy batch, which has to be executed before the service
 * sees it. Time is a plain field that tests move across the event's end and remove dates.
 */
#include "guidance/events/DecoEventWindows.h"

#include "features/products/ProductTooltipViewModel.h"
#include "features/products/ProductViews.h"
#include "guidance/GuidanceServices.h"
#include "guidance/events/EventShop.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/messages/StandardNotificationData.h"
#include "kernel/values/DateUtils.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "server/commands/BatchFakes.h"
#include "server/commands/BatchManager.h"
#include "server/commands/ExecutionBatch.h"
#include "server/seams/IEventManager.h"
#include "server/wallet/Balance.h"
#include "server/wallet/IBalanceProvider.h"
#include "server/wallet/IPaymentManager.h"
#include "server/wallet/IPaymentRequest.h"
#include "ui/popups/ActionViewModel.h"
#include "ui/testing/UiRig.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace mirelon::guidance {
namespace {

using json = nlohmann::json;

constexpr std::int64_t Now = 1'900'000'000;

// Holds the bought counts and hands out a pointer to the live vector, so a purchase made by a
// window shows up in rewards directly.
class Events : public server::IEventManager {
public:
    std::vector<server::ActiveEvent> ActiveEvents() const override { return {}; }
    std::vector<server::VOEventReward>* EventRewards() override { return &rewards; }
    bool IsPiggyBankPaymentPending() const override { return false; }
    std::vector<server::VOEventReward> rewards;
};

// The event currency only; pays what it holds.
class EventWallet : public server::IBalanceProvider {
public:
    const server::Balance& Balance() const override { return balance; }
    void Balance(server::Balance value) override { balance = value; }
    void UpdateBalance(const server::IBalanceChange&) override {}
    void RegisterValidator(server::IPriceValidator&, server::PriceType) override {}
    void DeregisterValidator(server::IPriceValidator&, server::PriceType) override {}
    bool ValidatorsReady() const override { return true; }
    // Compares price times amount with the event currency alone and does not look at the price's
    // own currency. With 50 held, a price of 40 passes and 100 does not. A shortage is reported as
    // BalancePremium whatever was short.
    server::PaymentFailure HasSufficientBalance(const server::IBasePrice& price,
                                                std::uint32_t amount) override {
        return balance.GetBalance(server::Currency::Event) >= price.Price() * amount
                   ? server::PaymentFailure::None
                   : server::PaymentFailure::BalancePremium;
    }
    // Subtracts without checking, so the balance must have been tested before. Paying 40 out of 50
    // leaves 10 and returns the 40 that was charged.
    std::int64_t Pay(const server::IBasePrice& price, std::uint32_t amount) override {
        balance.BalanceEvent(balance.BalanceEvent() - static_cast<std::int64_t>(price.Price() * amount));
        return price.Price() * amount;
    }
    std::unique_ptr<kernel::ShowPopupMessage> ShowInsufficientAlert(const server::IBasePrice&, std::uint32_t,
                                                                    server::PaymentFailure) override {
        // Counts the call and returns no message, which lets a test tell a shortage from a popup
        // that was really published.
        ++shortAlerts;
        return nullptr;
    }
    std::int32_t GetMaxPossibleBuyAmount(const server::IBasePrice&) override { return 0; }
    server::Balance balance{0, 0, 0, 0, 0, 0};
    int shortAlerts = 0;
};

// Stands in for the open popup that a button handler receives, so that Confirm can press a button
// without building a popup view.
class Popup : public kernel::INotification {
public:
    void Close() override { ++closed; }
    int closed = 0;
};

// The skin is derived from the id, so each cell must show an icon of its own and a mix-up of
// rewards becomes visible.
VOEventRewardTemplate Reward(const char* id, std::uint32_t price, std::int32_t limit) {
    VOEventRewardTemplate reward;
    reward.Id = kernel::MongoId(id);
    reward.Price = price;
    reward.BuyLimit = limit;
    reward.SkinOverride = std::string("skin_") + id;
    return reward;
}

// Four situations, with 50 of the currency held. Dear costs 100 with 2 of 3 bought, so only the
// money falls short. Full costs 40 with 3 of 3 bought. Cheap costs 40 with 1 of 2 bought and is
// the one that can be purchased. Uncounted costs 10 with a limit of 5, but has no entry among the
// counts.
constexpr const char* Dear = "5f00000000000000000000a1";
constexpr const char* Full = "5f00000000000000000000a2";
constexpr const char* Cheap = "5f00000000000000000000a3";
constexpr const char* Uncounted = "5f00000000000000000000a4";

// The windows made from their templates in data/ui over a decoration event of four rewards.
struct DecoWindowsRig : ui::testing::UiRig {
    // Reads now on every call, so assigning rig.now moves the time. The field is declared below
    // the clock, so the clock must not be asked before the rig's members are built.
    kernel::DateUtils clock{[this] { return kernel::DateUtils::FromUnixTime(now); },
                            [] { return kernel::TimeSpan{}; }};
    std::int64_t now = Now;
    Events events;
    EventWallet wallet;
    mirelon::testing::FakeBatchService service;
    // Points to the service above it, which therefore has to be declared first and outlive it.
    server::BatchManager batches{bus, &service};
    std::shared_ptr<DecoEvent> event = std::make_shared<DecoEvent>();
    std::vector<kernel::ShowPopupMessage> popups;
    std::vector<kernel::Navigate> requests;
    // Keeps the subscriptions for the life of the rig, since their handlers write into the two
    // vectors above.
    std::vector<kernel::MessageSubscriptionToken> tokens;
    Popup popup;

    DecoWindowsRig() {
        graph.SetTemplateFolder(std::filesystem::path(MIRELON_DATA_DIR) / "ui");
        RegisterGuidanceViews(graph.Components());
        features::RegisterProductViews(graph.Components());
        locator.Provide<kernel::DateUtils>(&clock);
        locator.Provide<server::IEventManager>(&events);
        locator.Provide<server::IBalanceProvider>(&wallet);
        locator.Provide<server::IBatchManager>(&batches);
        batches.Initialize();
        // Stores a copy of each message, so popups and requests can be examined after the
        // publishing call has returned.
        tokens.push_back(bus.Subscribe<kernel::ShowPopupMessage>(
            [this](const kernel::ShowPopupMessage& m) { popups.push_back(m); }));
        tokens.push_back(
            bus.Subscribe<kernel::Navigate>([this](const kernel::Navigate& m) { requests.push_back(m); }));
        event->Id = "lantern_festival";
        // The dates make two phases: the event runs until Now + 3600, and from there to Now + 7200
        // what was earned can still be spent.
        event->StartDate = kernel::EpochTime(Now - 100);
        event->EndDate = kernel::EpochTime(Now + 3600);
        event->RemoveDate = kernel::EpochTime(Now + 7200);
        event->CurrencyIcon = "lantern_coin";
        event->CharIcon = "keeper";
        event->Rewards = {Reward(Dear, 100, 3), Reward(Full, 40, 3), Reward(Cheap, 40, 2),
                          Reward(Uncounted, 10, 5)};
        // Uncounted is left out on purpose. The order matters too, as a test reads the count of
        // Cheap at index 2.
        events.rewards = {{Dear, 2}, {Full, 3}, {Cheap, 1}};
        wallet.balance.BalanceEvent(50);
    }

    // The type names the prefab and W the component expected on it, so the two have to match. The
    // action is set before activation because the window needs its event when it starts to draw.
    template <class W> W& Open(const std::string& type, std::shared_ptr<kernel::BaseWindowAction> action) {
        platform::SceneObject* object = graph.Instantiate("Prefabs/UI/Windows/" + type);
        EXPECT_NE(object, nullptr);
        auto* window = object->GetComponent<W>();
        window->SetWindowAction(std::move(action));
        object->SetActive(true);
        return *window;
    }
    // Any type other than DecoEventWindow::Type opens the end window. Both come back as the base
    // class, so a caller that needs the end window's own members casts down, which is valid only
    // for that type.
    DecoEventWindow& OpenDeco(const std::string& type = DecoEventWindow::Type) {
        if (type == DecoEventWindow::Type) {
            return Open<DecoEventWindow>(type, std::make_shared<DecoEventWindowAction>(event));
        }
        return Open<DecoEventEndWindow>(type, std::make_shared<DecoEventWindowAction>(event));
    }
    // A label that the template left unwired becomes a text no expectation matches, so the test
    // fails with a readable message instead of dereferencing null.
    static std::string Text(platform::TextLabel* label) {
        return label != nullptr ? label->Text() : "<none>";
    }
    // Presses the first button, which is the confirming one in these popups. A failed assertion
    // leaves only this helper; the calling test goes on.
    void Confirm(const kernel::ShowPopupMessage& message) {
        auto data = std::dynamic_pointer_cast<kernel::StandardNotificationData>(message.Data());
        ASSERT_NE(data, nullptr);
        ASSERT_FALSE(data->Config.NotificationButtons.empty());
        data->Config.NotificationButtons[0].OnClick(popup);
    }
    // Executes the lazy batch first, as commands wait there until then, and flattens the payloads
    // of every batch sent so far into one array. The result is cumulative: a second call returns
    // the earlier commands again along with new ones.
    json Sent() {
        batches.LazyBatch().Execute();
        json all = json::array();
        for (const auto& batch : service.sent) {
            for (const auto& entry : batch.payloads) {
                all.push_back(entry);
            }
        }
        return all;
    }
};

// Finds a cell by its reward's id, so tests do not depend on the order in which the window lays
// them out. Cells without a reward are passed over, and an unknown id throws and ends the test.
EventRewardViewModel& Cell(DecoEventWindow& window, const char* id) {
    for (EventRewardViewModel* cell : window.RewardCells()) {
        if (cell->Reward() != nullptr && cell->Reward()->Id.ToString() == id) {
            return *cell;
        }
    }
    throw std::logic_error(std::string("no cell for ") + id);
}

// Cells draw counts, prices and fills; a tap buys below the limit after a confirmation, refuses
// at the limit with its popup, and does nothing without a count or without the currency.
TEST(DecoEventWindowsTest, TheEventWindowSellsRewardsBelowTheirLimitAfterAConfirmation) {
    DecoWindowsRig rig;
    DecoEventWindow& window = rig.OpenDeco();
    ASSERT_EQ(window.RewardCells().size(), 4u);
    EXPECT_EQ(rig.Text(window._currencyAmountText), "50");
    EXPECT_EQ(window._currencyIcon->Sprite(), "lantern_coin");
    // The sprite and text names are built from event fields: keeper becomes char_keeper_big, and
    // the event's id gets the suffix _desc.
    EXPECT_EQ(window._characterIcon->Sprite(), "char_keeper_big");
    EXPECT_EQ(rig.Text(window._descriptionText), "lantern_festival_desc");

    EventRewardViewModel& dear = Cell(window, Dear);
    EXPECT_EQ(rig.Text(dear._buyLimitText), "2/3");
    EXPECT_EQ(rig.Text(dear._priceText), "100");
    EXPECT_EQ(dear._rewardIcon->Sprite(), "skin_5f00000000000000000000a1");
    EXPECT_EQ(dear._currencyIcon->Sprite(), "lantern_coin");
    // The button shows how much of the price is held, 50 / 100 = 0.5. The icon's fill for the same
    // state is expected slightly higher.
    EXPECT_NEAR(dear._buttonFill->FillAmount(), 0.5f, 5e-4);
    EXPECT_NEAR(dear._iconFill->FillAmount(), 0.507f, 5e-4);
    EXPECT_EQ(rig.Text(Cell(window, Uncounted)._buyLimitText), "0/5") << "no count draws as bought 0";

    // 2 of 3 are bought, so the limit does not stand in the way and the tap gets as far as the
    // wallet.
    dear.OnClick();
    EXPECT_TRUE(rig.popups.empty()) << "50 does not pay 100: no confirmation";
    EXPECT_EQ(rig.wallet.shortAlerts, 1);

    // 50 would pay the 40, but 3 of 3 are bought, so the limit popup appears instead of a
    // confirmation.
    Cell(window, Full).OnClick();
    ASSERT_EQ(rig.popups.size(), 1u);
    auto limit = std::dynamic_pointer_cast<kernel::StandardNotificationData>(rig.popups[0].Data());
    ASSERT_NE(limit, nullptr);
    EXPECT_EQ(limit->Title, "popup_buy_limit_reached_title");
    EXPECT_EQ(limit->Text, "popup_event_buy_limit_reached_text");

    // The wallet covers the price of 10 and the label reads 0/5, yet the tap must stay silent:
    // drawing a count of 0 does not make the reward purchasable.
    Cell(window, Uncounted).OnClick();
    EXPECT_EQ(rig.popups.size(), 1u) << "a reward without a count is not offered";

    // The second popup is the confirmation. Until it is pressed, even an executed batch must carry
    // no command.
    Cell(window, Cheap).OnClick();
    ASSERT_EQ(rig.popups.size(), 2u);
    EXPECT_EQ(rig.Sent(), json::array()) << "nothing before the confirmation";
    rig.Confirm(rig.popups[1]);
    EXPECT_EQ(rig.wallet.balance.GetBalance(server::Currency::Event), 10);
    EXPECT_EQ(rig.events.rewards[2].BuyAmount, 2u);
    EXPECT_EQ(rig.Text(window._currencyAmountText), "10") << "the window redraws after the purchase";
    // The cell is looked up again after the purchase, so the check holds whether the redraw reuses
    // cells or makes new ones.
    EXPECT_EQ(rig.Text(Cell(window, Cheap)._buyLimitText), "2/2");
    const json sent = rig.Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["command_name"], "buyItem");
    EXPECT_EQ(sent[0]["id"], Cheap);
    EXPECT_EQ(sent[0]["price_payed"], 40);

    // Only 10 is left for a price of 40, so this tap fails on both counts. The expected title
    // shows that the limit is tested before the balance.
    Cell(window, Cheap).OnClick();
    ASSERT_EQ(rig.popups.size(), 3u);
    EXPECT_EQ(std::dynamic_pointer_cast<kernel::StandardNotificationData>(rig.popups[2].Data())->Title,
              "popup_buy_limit_reached_title")
        << "2 of 2 now";
}

// A product reward's cell carries its product to the window's product card, which the window makes
// the active one; other rewards carry none, and a tap on a reward hides the card.
TEST(DecoEventWindowsTest, AProductRewardShowsOnTheWindowsProductCard) {
    DecoWindowsRig rig;
    // The outer braces make the array and the inner ones a single object with three keys. It has
    // to be set before a window opens, as the cells take the product from the reward's actions.
    rig.event->Rewards[0].Actions = json::array(
        {{{"type", "AddProductAction"}, {"product_id", "product_deco_event_lantern"}, {"amount", 1}}});
    for (const char* type : {DecoEventWindow::Type, DecoEventEndWindow::Type}) {
        SCOPED_TRACE(type);
        DecoEventWindow& window = rig.OpenDeco(type);
        ASSERT_NE(window._productTooltip, nullptr);
        // The active card is shared by the windows, so each one has to claim it for its own
        // tooltip when it opens.
        EXPECT_EQ(ui::IProductDetailCard::Instance(), window._productTooltip);
        ui::ActionToolTip* product = Cell(window, Dear)._productTooltip;
        ASSERT_NE(product, nullptr);
        ASSERT_NE(product->Data(), nullptr);
        EXPECT_EQ(dynamic_cast<const server::IAddProductAction*>(product->Data().get())->ProductId(),
                  "product_deco_event_lantern");
        EXPECT_EQ(Cell(window, Full)._productTooltip->Data(), nullptr) << "no product, no card";

        window._productTooltip->Owner().SetActive(true); // as a pressed product reward shows it
        // Full is at its limit, so the tap buys nothing and still has to hide the card.
        Cell(window, Full).OnClick();
        EXPECT_FALSE(window._productTooltip->Owner().ActiveSelf()) << "a tap hides the card";
        // Removes this window before the next type opens, so that the second pass finds the card
        // of its own window.
        rig.graph.DestroyImmediate(window.Owner());
    }
}

// The window counts down to the end date and closes itself there; after it the end window counts
// to the remove date and leads to the event shop only until then.
TEST(DecoEventWindowsTest, EachWindowClosesAtItsDateAndTheEndWindowsShopEndsAtTheRemoveDate) {
    DecoWindowsRig rig;
    // One second before the end date the window must still be open, with a countdown and no close
    // request.
    rig.now = Now + 3599;
    DecoEventWindow& window = rig.OpenDeco();
    EXPECT_FALSE(rig.Text(window._timerText).empty());
    EXPECT_TRUE(rig.requests.empty());
    rig.now = Now + 3600;
    // Changing now alone does not run the window's countdown; the frames advanced here let it
    // notice that the date has come. The end date itself already counts as over.
    rig.Advance(1.5f);
    ASSERT_FALSE(rig.requests.empty()) << "closed at the end date";
    EXPECT_EQ(rig.requests.back().Action, kernel::NavigateAction::Close);
    EXPECT_EQ(rig.requests.back().WindowType, DecoEventWindow::Type);
    rig.requests.clear();

    auto& end = static_cast<DecoEventEndWindow&>(rig.OpenDeco(DecoEventEndWindow::Type));
    EXPECT_EQ(rig.Text(end._descriptionText), "lantern_festival_redeem_desc");
    EXPECT_TRUE(end._shopButton->Interactable());
    // Now + 3600 lies before the remove date, so the shop opens, and the request has to carry the
    // very same event object for the shop to draw.
    end.OpenShop();
    ASSERT_EQ(rig.requests.size(), 1u);
    EXPECT_EQ(rig.requests[0].WindowType, EventShopWindow::Type);
    auto action = std::dynamic_pointer_cast<EventShopWindowAction>(rig.requests[0].TypedWindowAction);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->DecoEventTemplate, rig.event);

    // Exactly on the remove date the shop is closed already. Opening the window leaves one close
    // request without advancing a frame, and calling OpenShop directly, past the disabled button,
    // must add no second one.
    rig.now = Now + 7200;
    rig.requests.clear();
    auto& late = static_cast<DecoEventEndWindow&>(rig.OpenDeco(DecoEventEndWindow::Type));
    EXPECT_FALSE(late._shopButton->Interactable());
    late.OpenShop();
    ASSERT_EQ(rig.requests.size(), 1u) << "only the close at its first tick";
    EXPECT_EQ(rig.requests[0].Action, kernel::NavigateAction::Close);
}

// The shop's cells show each offer; a purchase is confirmed and then goes to the wallet.
TEST(DecoEventWindowsTest, TheEventShopShowsItsOffersAndBuysThroughTheWalletAfterTheConfirmation) {
    // Counts the executed requests and answers the other queries with nothing, which is enough to
    // see when a purchase reaches the payment manager.
    struct Payments : server::IPaymentManager {
        std::optional<server::VOPrice> GetBuyOption(const std::string&) const override {
            return std::nullopt;
        }
        void GetPaymentData() override {}
        void ExecuteRequest(server::IPaymentRequest&) override { ++executed; }
        server::VOPrice GetCompletionPrice(float, float, float, float) const override { return {}; }
        const server::VOPromoRewardTemplate* GetPromoReward(const std::string&) const override {
            return nullptr;
        }
        const server::VOPaymentReward* GetPaymentReward(const std::string&) const override { return nullptr; }
        std::shared_ptr<const server::VOPaymentEvent> PaymentEvent() const override { return nullptr; }
        int executed = 0;
    };
    DecoWindowsRig rig;
    Payments payments;
    rig.locator.Provide<server::IPaymentManager>(&payments);
    // Grants 100 of the event currency for 20 premium. The second offer is a copy that differs
    // only in its id and a bonus of 25 %, so a difference between the cells comes from those two
    // fields.
    VOEventShopItem plain;
    plain.Id = kernel::MongoId("5f00000000000000000000b1");
    plain.Actions = json::array({{{"type", "GrantBalanceAction"}, {"currency", "event"}, {"amount", 100}}});
    plain.BasePrice = server::VOPrice(20, server::Currency::Premium);
    VOEventShopItem bonus = plain;
    bonus.Id = kernel::MongoId("5f00000000000000000000b2");
    bonus.BonusPercent = 25;
    rig.event->EventShopItems = {plain, bonus};

    auto& shop =
        rig.Open<EventShopWindow>(EventShopWindow::Type, std::make_shared<EventShopWindowAction>(rig.event));
    ASSERT_EQ(shop.ItemCells().size(), 2u);
    EventShopItemViewModel& first = *shop.ItemCells()[0];
    EventShopItemViewModel& second = *shop.ItemCells()[1];
    // An offer that sets no bonus hides the container, while 25 shows it with the text +25%.
    EXPECT_FALSE(first._bonusContainer->ActiveSelf());
    EXPECT_TRUE(second._bonusContainer->ActiveSelf());
    EXPECT_EQ(rig.Text(second._bonusText), "+25%");
    EXPECT_EQ(first._icon->Sprite(), "icon_5f00000000000000000000b1");
    EXPECT_EQ(first._eventCurrencyIcon->Sprite(), "lantern_coin");
    EXPECT_EQ(rig.Text(first._eventCurrencyAmountText), "100");

    second.OnClick();
    ASSERT_EQ(rig.popups.size(), 1u);
    EXPECT_EQ(rig.popups[0].Type(), "BigImageStandardNotification");
    // The tap alone must not pay. The count goes from 0 to 1 only when the popup's first button is
    // pressed.
    EXPECT_EQ(payments.executed, 0);
    rig.Confirm(rig.popups[0]);
    EXPECT_EQ(payments.executed, 1);
}

} // namespace
} // namespace mirelon::guidance
