/*
 * Exercises the store's popups and option rows in a rig that stands in for the platform store, the
 * server connection and the clock. A popup is instantiated from its template, given its data
 * object and opened; clicks then show their effect as purchase calls, opened windows, sent
 * commands or published messages. Much of this happens on later frames, so the tests advance the
 * rig between an action and its expectation. Each test, and each pass of a table, builds its own
 * rig, because settings such as constants have to be in place before the store starts.
 */
#include "../payment/StoreWindowsRig.h"
#include "kernel/messages/PopupMessages.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Layout.h"
#include "store/manager/StarterpackMessages.h"
#include "store/manager/StoreNotificationData.h"
#include "store/views/FirstPaymentItemViews.h"
#include "store/views/PaymentItemSelectionViews.h"
#include "store/views/StarterpackNotification.h"
#include "store/views/StoreOptionViews.h"
#include "ui/popups/ActionViewModel.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace mirelon::store {
namespace {

using nlohmann::json;
using testing::StoreWindowsRig;

// A popup from its template, awake and enabled, as the popup manager shows it.
template <class P> P& Popup(StoreWindowsRig& rig, const std::string& type) {
    // Throws when the template is missing or its root lacks the component, so callers always get a
    // valid reference. The object stays with the rig's scene graph, and the rig must outlive the
    // reference.
    platform::SceneObject* root = rig.graph.Instantiate("Prefabs/UI/Notifications/" + type);
    if (root == nullptr || root->GetComponent<P>() == nullptr) {
        throw std::logic_error(type + " has no template");
    }
    root->SetActive(true);
    // Lets the new object run its first frames before the caller sets any data.
    rig.Advance(0.05f);
    return *root->GetComponent<P>();
}

VOPaymentConfig Pack(const std::string& id, std::int64_t endsIn) {
    VOPaymentConfig pack;
    pack.ProductIdentifier = id;
    pack.Coins = 600;
    pack.Bonus = 50;
    pack.Rewards = {json{{"type", "AddProductAction"}, {"id", "egg"}}};
    // Despite its name the field takes an end time, not a length: an endsIn of 7500 gives
    // 1'700'007'500. The remaining time reads 2 hours 5 minutes only while the rig's clock stands
    // at about that base.
    pack.Duration = 1'700'000'000 + endsIn;
    return pack;
}

TEST(StarterpackPopupTest, ShowsThePackAndBuysItOnceUntilTheStoreDialogEnds) {
    StoreWindowsRig rig;
    rig.StartStore();
    auto& popup = Popup<StarterpackNotification>(rig, StarterpackNotification::PopupType);
    popup.SetData(std::make_shared<StarterpackNotificationData>(
        kernel::NotificationConfig(StarterpackNotification::PopupType, {}), "starterpack_title", "",
        Pack("p.b", 2 * 3600 + 5 * 60)));
    // The pack lists one reward, the egg; the other entry comes from its coins.
    ASSERT_EQ(popup.Rewards().size(), 2u);
    // The rig records actions in the order they are made, and this popup made the last two, so the
    // one before last is its first. The amount is the 600 coins, without the bonus of 50.
    EXPECT_EQ(rig.actions.made[rig.actions.made.size() - 2]->amount, 600) << "the premium currency first";
    EXPECT_EQ(rig.actions.made[rig.actions.made.size() - 2]->currency, server::Currency::Premium);
    EXPECT_EQ(popup._textPrice->Text(), "4.99€");
    EXPECT_EQ(popup._textDiscount->Text(), "-50%");
    EXPECT_NE(popup._textRemainingTime->Text().find("02"), std::string::npos)
        << popup._textRemainingTime->Text();
    EXPECT_NE(popup._textRemainingTime->Text().find("05"), std::string::npos)
        << popup._textRemainingTime->Text();
    EXPECT_EQ(popup.ActionConfig->LayoutGroup->Owner().ChildCount(), 2u) << "one cell per reward";
    ASSERT_TRUE(popup.BuyEnabled());

    popup.Open();
    // Set before the click, so that this very purchase ends as a cancellation once the rig
    // advances.
    rig.store.NextPurchaseFailure = platform::StorePurchaseFailure::UserCancelled;
    popup.OnClickBuy();
    // The first click has already disabled buying and its dialog is still pending, so this one
    // must not reach the store.
    popup.OnClickBuy();
    EXPECT_EQ(rig.store.PurchaseCalls, 1);
    EXPECT_FALSE(popup.IsOpen()) << "buying closes the popup";
    EXPECT_FALSE(popup.BuyEnabled());
    // The store's answer arrives only as time passes; until then the buy button stays disabled.
    rig.Advance(0.5f);
    EXPECT_TRUE(popup.BuyEnabled()) << "the cancelled dialog gives buy back";
}

TEST(StarterpackPopupTest, APackTheStoreDoesNotOfferCannotBeBought) {
    StoreWindowsRig rig;
    rig.StartStore();
    auto& popup = Popup<StarterpackNotification>(rig, StarterpackNotification::PopupType);
    // The pack has 600 seconds left, so it is the unknown product id that blocks the purchase, not
    // an expired offer.
    popup.SetData(std::make_shared<StarterpackNotificationData>(
        kernel::NotificationConfig(StarterpackNotification::PopupType, {}), "starterpack_title", "",
        Pack("p.unknown", 600)));
    EXPECT_FALSE(popup._textPrice->Owner().ActiveSelf());
    EXPECT_FALSE(popup.BuyEnabled());
    popup.OnClickBuy();
    EXPECT_EQ(rig.store.PurchaseCalls, 0);
}

TEST(FirstPaymentOfferTest, ThePopupLeadsToTheStore) {
    StoreWindowsRig rig;
    auto& popup = Popup<FirstPaymentItemNotification>(rig, FirstPaymentItemNotification::PopupType);
    VOPaymentItem item;
    item.FirstPayment = true;
    popup.SetData(std::make_shared<FirstPaymentItemNotificationData>(
        kernel::NotificationConfig(FirstPaymentItemNotification::PopupType, {}), "first_payment_popup_header",
        "first_payment_popup_description", item));
    popup.Open();
    // Checks that the item came through with the data before following the way to the store.
    ASSERT_TRUE(popup.FirstpaymentItem().has_value());
    popup.ToShop();
    EXPECT_FALSE(popup.IsOpen());
    EXPECT_NE(rig.Window(PaymentWindow::WindowType), nullptr);
    EXPECT_TRUE(rig.Window(PaymentWindow::WindowType)->Owner().ActiveSelf()) << "the payment window opened";
}

TEST(FirstPaymentOfferTest, BadgesShowUntilAPurchaseIsBooked) {
    struct Case {
        bool enabled;
        bool shownBefore;
    };
    // The disabled pass leaves the constant unset and must never show a badge. The enabled pass
    // shows it first and loses it after a purchase.
    for (const Case& c : std::vector<Case>{{false, false}, {true, true}}) {
        StoreWindowsRig rig;
        if (c.enabled) {
            // Has to come before StartStore and the opening of the window, whose badges are
            // checked straight afterwards.
            rig.constants.Set("first_payment_item_enabled", 1.0f);
        }
        rig.unlocks.balanceui = true;
        rig.StartStore();
        PaymentWindow& window = rig.Open<PaymentWindow>(PaymentWindow::WindowType);
        ASSERT_NE(window._firstpaymentItemDisturber, nullptr);
        auto rows = rig.ShownRows(window);
        ASSERT_FALSE(rows.empty());
        ASSERT_NE(rows.front()->_firstpaymentItemDisturber, nullptr);
        EXPECT_EQ(window._firstpaymentItemDisturber->Owner().ActiveSelf(), c.shownBefore) << c.enabled;
        EXPECT_EQ(rows.front()->_firstpaymentItemDisturber->Owner().ActiveSelf(), c.shownBefore) << c.enabled;
        // Without a badge there is nothing for a purchase to remove, so the rest applies to the
        // enabled pass only.
        if (!c.enabled) {
            continue;
        }
        rig.manager.BuyPaymentItem("p.a");
        rig.Advance(0.2f);
        // Erases all open requests but the last: of three, the first two go, and the answer below
        // reaches the transaction. At least one request must be open, or the end of the range
        // would lie before its beginning.
        rig.http.open.erase(rig.http.open.begin(), rig.http.open.end() - 1); // the transaction only
        rig.http.Answer(R"({"Result":"OK"})");
        rig.Advance(0.2f);
        EXPECT_TRUE(window._firstpaymentItemDisturber->Owner().ActiveSelf()) << "updated half a second later";
        // With the 0.2 seconds already passed this makes 0.7 since the answer, beyond the
        // half-second delay.
        rig.Advance(0.5f);
        EXPECT_FALSE(window._firstpaymentItemDisturber->Owner().ActiveSelf());
        // Opening the window again brings the rows up to date, so their badge can be checked as
        // well as the window's.
        rig.Open<PaymentWindow>(PaymentWindow::WindowType);
        EXPECT_FALSE(rig.ShownRows(window).front()->_firstpaymentItemDisturber->Owner().ActiveSelf());
    }
}

// Three options, the third of three actions, which no cell can show.
// A product grant as the action reader makes it, which the selection cells are named by.
struct Grant : server::IVisualizableAction, server::IAddProductAction {
    // The parameter hides the member of the same name inside the parentheses, so the move takes
    // from the argument and fills the member.
    explicit Grant(std::string product) : product(std::move(product)) {}
    server::ActionType Type() const override { return server::ActionType::AddProduct; }
    void Execute(server::GlobalActionParams&) override {}
    nlohmann::json GetParams() const override { return nlohmann::json::object(); }
    bool PlayEffect() const override { return false; }
    void PlayEffect(bool) override {}
    void ScreenPosition(float, float) override {}
    std::int32_t SortValue() const override { return 0; }
    std::string GetSubIcon() const override { return {}; }
    std::string ProductId() const override { return product; }
    std::uint32_t Amount() const override { return 1; }
    void Amount(std::uint32_t) override {}
    // The product is the only state, so a new grant of the same product is a full copy.
    std::shared_ptr<server::IVisualizableAction> CopyGrant() const override {
        return std::make_shared<Grant>(product);
    }
    std::string product;
};

PaymentItemSelectionNotification& SelectionPopup(StoreWindowsRig& rig) {
    auto& popup = Popup<PaymentItemSelectionNotification>(rig, StorePaymentManager::SelectionPopupType);
    using Option = PaymentItemSelectionNotificationData::Option;
    // One, two and three actions cover both sides of what a cell can show, with the last option
    // there to be hidden.
    std::vector<Option> options{
        {std::make_shared<Grant>("egg")},
        {rig.actions.CreateAddProduct("dino", 1), rig.actions.CreateAddProduct("bench", 2)},
        {rig.actions.CreateAddProduct("a", 1), rig.actions.CreateAddProduct("b", 1),
         rig.actions.CreateAddProduct("c", 1)}};
    auto payment = std::make_shared<server::VOUserPayment>();
    // The choices hold one empty list per option, three in all, so the payment and the popup agree
    // on the number of options.
    platform::json::Read(
        json{{"_id", "aaaaaaaaaaaaaaaaaaaaaaa7"},
             {"Amount", 500},
             {"payment_item_choices", json::array({json::array(), json::array(), json::array()})}},
        *payment);
    // The options are moved into the data here and must not be read afterwards.
    popup.SetData(std::make_shared<PaymentItemSelectionNotificationData>(
        kernel::NotificationConfig(StorePaymentManager::SelectionPopupType, {}), std::move(options), payment,
        "pi_selection_title", "paymentitem_selection_desc"));
    popup.Open();
    // The swipe list builds its cells on a later frame, so they can be looked up only after this.
    rig.Advance(0.05f);
    return popup;
}

std::vector<PaymentItemSelectionViewModel*> Cells(PaymentItemSelectionNotification& popup) {
    // The first page's cells, hidden ones included.
    return popup.swipeListConfig->Owner().GetComponentsInChildren<PaymentItemSelectionViewModel>(true);
}

// Keeps only the collecting commands, so other traffic of the rig does not disturb the count. A
// command without a name falls back to an empty string and is skipped.
std::vector<json> Fetches(StoreWindowsRig& rig) {
    std::vector<json> fetches;
    for (const json& command : rig.SentCommands()) {
        if (command.value("command_name", "") == "fetchPayedPremium") {
            fetches.push_back(command);
        }
    }
    return fetches;
}

TEST(PaymentItemSelectionTest, OnlyAChosenOptionIsCollected) {
    StoreWindowsRig rig;
    auto& popup = SelectionPopup(rig);
    auto cells = Cells(popup);
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_TRUE(cells[0]->Owner().ActiveSelf());
    EXPECT_TRUE(cells[1]->Owner().ActiveSelf());
    EXPECT_FALSE(cells[2]->Owner().ActiveSelf()) << "three actions: no cell";
    EXPECT_EQ(cells[0]->Owner().Name(), "Item-egg") << "a tour taps a cell by its product";
    EXPECT_FALSE(popup._selectButton->Interactable());

    // Neither the select button's handler nor a close request over the bus may end the popup or
    // collect anything while no option is chosen.
    popup.OnSelect();
    bool closing = false;
    rig.bus.Publish(kernel::CloseCurrentPopupMessage(rig.sender));
    closing = popup.IsOpen();
    EXPECT_TRUE(closing) << "without a choice the popup stays";
    EXPECT_TRUE(Fetches(rig).empty());

    // The index counts from zero, so the second cell gives 1, the same number the command must
    // carry as its chosen reward.
    cells[1]->_toggle->SetIsOn(true);
    EXPECT_EQ(popup.SelectedItemIndex(), 1);
    EXPECT_TRUE(popup._selectButton->Interactable());
    // Both ways out are used one after the other, and together they may send only a single fetch.
    rig.bus.Publish(kernel::CloseCurrentPopupMessage(rig.sender));
    popup.OnSelect();
    EXPECT_FALSE(popup.IsOpen());
    const auto fetches = Fetches(rig);
    ASSERT_EQ(fetches.size(), 1u) << "collected once";
    EXPECT_EQ(fetches[0]["payment_id"], "aaaaaaaaaaaaaaaaaaaaaaa7");
    EXPECT_EQ(fetches[0]["chosen_reward_index"], 1);
}

// A row with two bonus options: each option is the premium currency followed by its products.
StorePaymentItemViewData TwoOptionRow() {
    StorePaymentItemViewData row;
    row.Identifier = "p.b";
    row.LocalizedName = "Pouch";
    row.Premium = 550;
    // With the premium put in front, the first option becomes three actions (premium, bench, lamp)
    // and the second two (premium, tree).
    row.BonusItems =
        std::vector<std::vector<StoreBonusItem>>{{{"prod_bench", 2}, {"prod_lamp", 1}}, {{"prod_tree", 1}}};
    return row;
}

// Leaves out cells that are inactive or carry no rewards, so callers may read the rewards of a
// returned cell without checking the optional.
std::vector<StorePaymentOptionViewModel*> ShownOptions(platform::SceneObject& list) {
    std::vector<StorePaymentOptionViewModel*> shown;
    for (auto* cell : list.GetComponentsInChildren<StorePaymentOptionViewModel>()) {
        if (cell->Owner().ActiveInHierarchy() && cell->Rewards()) {
            shown.push_back(cell);
        }
    }
    return shown;
}

TEST(StoreOptionViewsTest, TheRowPagesItsOptionsAndItsInfoPopupNamesEachReward) {
    StoreWindowsRig rig;
    rig.StartStore();
    PaymentWindow& window = rig.Open<PaymentWindow>(PaymentWindow::WindowType);
    auto rows = rig.ShownRows(window);
    ASSERT_FALSE(rows.empty());
    StorePaymentItemSubViewModel& row = *rows.front()->_containerBasePackage;
    // Replaces the data the store gave this row, so the counts below come from the two options
    // alone.
    row.SetData(TwoOptionRow());
    ASSERT_EQ(row.OptionActions().size(), 2u);
    for (const StoreOption& option : row.OptionActions()) {
        // Stops the test on an empty option, whose front() could not be read.
        ASSERT_FALSE(option.empty());
        EXPECT_EQ(option.front()->Type(), server::ActionType::GrantBalance) << "the premium currency first";
    }
    EXPECT_EQ(row.OptionActions()[0].size(), 3u);
    // The list may give the row its own data again on a later frame: the option is kept here.
    const StoreOption premiumAlone{row.OptionActions()[1].front()};
    ASSERT_NE(row._optionSwipeList, nullptr);
    const auto rowCells = ShownOptions(row._optionSwipeList->Owner());
    ASSERT_FALSE(rowCells.empty());

    // Empties the recorded popups, so that the last entry after the click is the info popup's
    // data.
    rig.popups.clear();
    std::vector<std::string> types;
    // The token is kept in a variable to hold the subscription during the click. The handler
    // writes to the list by reference, and that list is declared first and so outlives it.
    auto token = rig.bus.Subscribe<kernel::ShowPopupMessage>(
        [&](const kernel::ShowPopupMessage& m) { types.push_back(m.Type()); });
    row.OnClickInfo();
    ASSERT_EQ(types, std::vector<std::string>{StorePaymentPackageInfoNotification::PopupType});
    // Only borrowed from the recorded popups: the list must stay untouched until the data is
    // copied into the popup below.
    const auto* info = dynamic_cast<const StorePaymentPackageInfoNotificationData*>(rig.popups.back().get());
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->Row.Identifier, "p.b");

    // The click only publishes a request, so the test builds the popup itself and gives it a copy
    // of the requested data.
    auto& popup =
        Popup<StorePaymentPackageInfoNotification>(rig, StorePaymentPackageInfoNotification::PopupType);
    popup.SetData(std::make_shared<StorePaymentPackageInfoNotificationData>(*info));
    popup.Open();
    rig.Advance(0.05f);
    ASSERT_EQ(popup.Options().size(), 2u);
    const auto cells = ShownOptions(popup._optionSwipeList->Owner());
    ASSERT_FALSE(cells.empty()) << "one option a page";
    StorePaymentOptionViewModel& first = *cells.front();
    ASSERT_EQ(first.Rewards()->size(), 3u);
    EXPECT_TRUE(first._plusText->Owner().ActiveSelf()) << "rewards beside the premium";
    EXPECT_TRUE(first._separatorText->Owner().ActiveSelf()) << "another option follows";
    EXPECT_TRUE(first._descriptionText->Owner().ActiveSelf());
    // Line breaks stand between the lines and not after the last, so three rewards give two.
    EXPECT_EQ(std::count(first._descriptionText->Text().begin(), first._descriptionText->Text().end(), '\n'),
              2)
        << "one line per reward";

    // Reuses the same cell with a single reward, which must hide the plus sign and centre the
    // group, undoing the layout for three.
    first.Rewards(premiumAlone);
    EXPECT_FALSE(first._plusText->Owner().ActiveSelf()) << "the premium alone";
    EXPECT_EQ(first._horizontalGroupRewards->ChildAlignment(), platform::TextAnchor::MiddleCenter);
    // An empty optional means the cell has no option to show, so it hides itself; an option with
    // rewards would keep it visible.
    first.Rewards(std::nullopt);
    EXPECT_FALSE(first.Owner().ActiveSelf());
}

} // namespace
} // namespace mirelon::store
