/*
 * Runs the purchase that starts with a click on an extension's sign. The click passes the refusal
 * rules, gets a discounted price and publishes an offer popup whose single button either buys or
 * leads to the bank, depending on the balance at that moment. The button's handler works on its
 * own copy of this object and goes through ConfirmBuyExtension to the shared purchase function,
 * which pays and opens the extension. ShowInsufficientPopup is a separate entry for a purchase the
 * balance cannot cover. The service pointers are not owned, so the services must outlive these
 * copies.
 */
#include "park/land/ExtensionSignPurchase.h"

#include "kernel/messages/Navigate.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/messages/StandardNotificationData.h"
#include "kernel/seams/IInputManager.h"
#include "kernel/seams/ILoca.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/ServiceLocator.h"
#include "park/land/ExtensionPurchase.h"
#include "park/land/IExtensionManager.h"
#include "park/land/VOParkExtension.h"
#include "park/managers/ParkService.h"
#include "park/records/VOPark.h"
#include "park/records/VOParkHolder.h"
#include "platform/core/Log.h"
#include "server/account/IUser.h"
#include "server/account/IUserManager.h"
#include "server/account/LocaText.h"
#include "server/seams/IPlacementInputMode.h"
#include "server/seams/IStorePaymentManager.h"
#include "server/seams/IUnlockManager.h"
#include "server/wallet/Balance.h"
#include "server/wallet/IBalanceProvider.h"
#include "server/wallet/PaymentNotificationData.h"
#include "world/seams/IParkInstanceView.h"

#include <algorithm>
#include <cctype>
#include <utility>
#include <vector>

namespace mirelon::park {
namespace {

constexpr const char* BigImagePopup = "BigImageStandardNotification";
constexpr const char* StandardPopup = "StandardNotification";
constexpr const char* InsufficientPopup = "InsufficientCurrencyNotification";
constexpr const char* Investor = "char_investor";

// The character is taken as unsigned because std::tolower is undefined for negative values other
// than EOF, which a plain char can hold.
std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

kernel::ShowPopupOptions PopupOptions() {
    return kernel::ShowPopupOptions{0.0f, true, false};
}

} // namespace

// Without a locator all members stay empty, and the object built from them then does nothing on a
// click.
ExtensionPurchaseServices ExtensionPurchaseServices::FromLocator() {
    ExtensionPurchaseServices services;
    kernel::IServiceLocator* locator = kernel::ServiceLocator::Instance();
    if (locator == nullptr) {
        return services;
    }
    services.Bus = locator->GetService<kernel::IMessageBus>();
    services.Extensions = locator->GetService<IExtensionManager>();
    if (auto* parks = locator->GetService<ParkService>()) {
        // Points to the holder rather than to a park, so each click asks for the park that is
        // current then.
        services.Parks = &parks->VoParkHolder();
    }
    services.Instances = locator->GetService<world::IParkInstanceView>();
    services.Unlocks = locator->GetService<server::IUnlockManager>();
    services.Input = locator->GetService<kernel::IInputManager>();
    services.Balance = locator->GetService<server::IBalanceProvider>();
    services.Discounts = locator->GetService<IParkExtensionDiscounts>();
    services.Store = locator->GetService<server::IStorePaymentManager>();
    services.Loca = locator->GetService<kernel::ILoca>();
    // The user is looked up at each call, so a level gained after this object was built counts.
    // The lambda keeps the locator pointer, which must therefore outlive it.
    services.PlayerLevel = [locator]() -> std::int32_t {
        auto* users = locator->GetService<server::IUserManager>();
        return users != nullptr && users->User() != nullptr ? users->User()->CurrentLevel() : 0;
    };
    return services;
}

ExtensionSignPurchase::ExtensionSignPurchase(ExtensionPurchaseServices services)
    : _services(std::move(services)), _sender(std::make_shared<const int>(0)) {}

void ExtensionSignPurchase::ShowRefusal(const char* type, const std::string& title, const std::string& text,
                                        const std::string& image) const {
    // Without a bus the refusal is silent, but MayUnlockExtension still returns false.
    if (_services.Bus == nullptr) {
        return;
    }
    std::vector<kernel::NotificationButton> buttons{
        kernel::NotificationButton(server::LocaText(_services.Loca, "alert_button_ok"),
                                   [](kernel::INotification& popup) { popup.Close(); })};
    auto data = std::make_shared<kernel::StandardNotificationData>(
        kernel::NotificationConfig(type, std::move(buttons)), title, text, true, image,
        kernel::PopupPriority::PRIORITY_STANDARD, false);
    _services.Bus->Publish(kernel::ShowPopupMessage(_sender, type, std::move(data), PopupOptions()));
}

// The first rule that fails decides, so at most one popup appears. Balance and ownership are not
// examined here; the offer compares the balance and the purchase itself rejects an owned
// extension.
bool ExtensionSignPurchase::MayUnlockExtension(const IParkExtension& extension) const {
    if (_services.Instances != nullptr && !_services.Instances->IsOwn()) {
        return false;
    }
    const auto loca = [this](const char* key) { return server::LocaText(_services.Loca, key); };
    if (_services.Unlocks != nullptr &&
        !_services.Unlocks->IsFeatureUnlocked(server::UnlockFeature::parkextensions)) {
        ShowRefusal(BigImagePopup, loca("popup_extension_locked_by_quest_title"),
                    loca("popup_extension_locked_by_quest_text"), Investor);
        return false;
    }
    if (extension.UnlockedByAction()) {
        ShowRefusal(BigImagePopup, loca("popup_extension_unlocked_by_action_title"),
                    loca("popup_extension_unlocked_by_action_text"), Investor);
        return false;
    }
    const std::shared_ptr<VOPark> park =
        _services.Parks != nullptr ? _services.Parks->GetCurrentVoPark() : nullptr;
    const std::string id = extension.id().ToString();
    // A missing park record refuses here, unlike missing Instances or Unlocks, which let their
    // rules pass.
    if (park == nullptr || std::find(park->AvailableExtensions.begin(), park->AvailableExtensions.end(),
                                     id) == park->AvailableExtensions.end()) {
        ShowRefusal(StandardPopup, loca("popup_extension_not_available_title"),
                    loca("popup_extension_not_available_text"), "");
        return false;
    }
    const std::int32_t level = _services.PlayerLevel ? _services.PlayerLevel() : 0;
    // The required level itself is enough: for Level 5 a player at 4 is refused with "5" put into
    // the text, and one at 5 goes on.
    if (level < extension.Level()) {
        ShowRefusal(StandardPopup, loca("popup_extension_locked_title"),
                    server::LocaText(_services.Loca, "popup_extension_locked_text", "level",
                                     std::to_string(extension.Level())),
                    "");
        return false;
    }
    kernel::IInputMode* mode = _services.Input != nullptr ? _services.Input->GetCurrentInputMode() : nullptr;
    // dynamic_cast of a null pointer gives null, so having no input manager or no current mode
    // permits the purchase.
    return dynamic_cast<server::IMoveEntityInputMode*>(mode) == nullptr;
}

std::optional<server::VOPrice>
ExtensionSignPurchase::CalculateBuyExtensionPrice(const IParkExtension& extension) const {
    // The park:: prefix is essential: inside the class the bare name means this method, which
    // would call itself without end. A discount source that returns nothing leaves the full price
    // standing.
    std::optional<server::VOPrice> price = park::CalculateBuyExtensionPrice(extension);
    if (price && _services.Discounts != nullptr) {
        if (std::optional<server::VOPrice> discounted =
                _services.Discounts->DiscountedParkExtensionPrice(*price)) {
            return discounted;
        }
    }
    return price;
}

// Without a balance provider the answer is 0, so the offer then shows its buy button just for a
// price of 0.
std::int64_t ExtensionSignPurchase::BalanceOf(server::Currency currency) const {
    return _services.Balance != nullptr ? _services.Balance->Balance().GetBalance(currency) : 0;
}

// Decides the button once, when the popup is built: a balance that changes while it is open does
// not turn the bank button into a buy button or the reverse.
void ExtensionSignPurchase::OnExtensionSignClicked(const IParkExtension& extension, OnBought onBought) const {
    if (!MayUnlockExtension(extension) || _services.Bus == nullptr) {
        return;
    }
    const std::optional<server::VOPrice> price = CalculateBuyExtensionPrice(extension);
    if (!price) {
        platform::EngineLog::Warning("[Extension] " + extension.id().ToString() + " has the price " +
                                     std::to_string(extension.Price()) + ", which cannot be paid");
        return;
    }
    kernel::NotificationButton::Handler handler;
    std::string label;
    const server::VOPrice shown = *price;
    // Compared as signed 64-bit values so that a negative balance stays below the price. With a
    // price of 100, a balance of 100 buys and 99 leads to the bank.
    if (BalanceOf(price->Currency()) >= static_cast<std::int64_t>(price->Price())) {
        label = "alert_button_ok";
        // The caller's extension may be gone when the button is pressed, so the handler holds its
        // own record. The shared pointer lets copies of the handler share that record, and
        // onBought travels with it.
        handler = [purchase = *this,
                   extension = std::make_shared<const VOParkExtension>(CopyExtension(extension)),
                   onBought = std::move(onBought)](kernel::INotification& popup) {
            purchase.ConfirmBuyExtension(popup, *extension, onBought);
        };
    } else {
        label = price->Currency() == server::Currency::Default ? "alert_button_bank" : "button_bank_buy";
        handler = [purchase = *this, shown](kernel::INotification& popup) {
            purchase.OpenBank(popup, shown);
        };
    }
    std::vector<kernel::NotificationButton> buttons{
        kernel::NotificationButton(server::LocaText(_services.Loca, label), std::move(handler))};
    auto data = std::make_shared<server::PaymentNotificationData>(
        kernel::NotificationConfig(BigImagePopup, std::move(buttons)),
        server::LocaText(_services.Loca, "buy_park_extension_title"),
        server::LocaText(_services.Loca, "buy_park_extension_text"), true, Investor,
        kernel::PopupPriority::PRIORITY_STANDARD, false);
    // Has to be set before the message is built, because data is moved into it.
    data->Price = shown;
    _services.Bus->Publish(kernel::ShowPopupMessage(_sender, BigImagePopup, std::move(data), PopupOptions()));
}

void ExtensionSignPurchase::ConfirmBuyExtension(kernel::INotification& popup, const IParkExtension& extension,
                                                const OnBought& onBought) const {
    // The popup closes whatever the outcome, so a refused payment does not leave the offer on
    // screen.
    popup.Close();
    if (_services.Extensions == nullptr) {
        platform::EngineLog::Error("[Extension] no extension manager; " + extension.id().ToString() +
                                   " cannot be bought");
        return;
    }
    // The price is worked out afresh at the press, so it follows the discount running now and not
    // the one at the time of the click.
    const std::optional<server::VOPrice> price = CalculateBuyExtensionPrice(extension);
    // Here park:: picks the free function that takes the manager and a price; the method of the
    // same name would hide it.
    if (!price || !park::ConfirmBuyExtension(*_services.Extensions, extension, *price)) {
        return;
    }
    // Calling an empty std::function throws, so a caller may pass none.
    if (onBought) {
        onBought();
    }
}

void ExtensionSignPurchase::NavigateToBank() const {
    if (_services.Bus == nullptr) {
        return;
    }
    const kernel::NavigateOptions options = kernel::ModalWithFadeInAndAdvisor();
    _services.Bus->Publish(kernel::Navigate(_sender, "BankWindow", kernel::NavigateAction::Show, options));
}

// For a premium price the store opens only when its payment module is ready, for the soft currency
// the bank window is shown. In both cases, also when nothing could be opened, the popup closes.
void ExtensionSignPurchase::OpenBank(kernel::INotification& popup, const server::VOPrice& price) const {
    if (price.Currency() == server::Currency::Premium) {
        if (_services.Store != nullptr && _services.Store->PaymentModuleInitialized()) {
            _services.Store->OpenPaymentWindow();
        }
    } else {
        NavigateToBank();
    }
    popup.Close();
}

// The amount is not weighed: for a soft price, a premium balance of 1 is enough, however large the
// price.
bool ExtensionSignPurchase::CheckEnoughMoneyToTrade(const server::VOPrice& price) const {
    return price.Currency() == server::Currency::Premium || BalanceOf(server::Currency::Premium) > 0;
}

// Does not look at whether the balance covers the price, so call it after a shortage has been
// established. A premium price gets no popup and goes straight to the store.
void ExtensionSignPurchase::ShowInsufficientPopup(const IParkExtension& extension) const {
    const std::optional<server::VOPrice> price = CalculateBuyExtensionPrice(extension);
    if (!price || _services.Bus == nullptr) {
        return;
    }
    if (price->Currency() == server::Currency::Premium) {
        if (_services.Store != nullptr) {
            _services.Store->OpenPaymentWindow();
        }
        return;
    }
    const bool canTrade = CheckEnoughMoneyToTrade(*price);
    // The lowered name becomes part of the text keys below, so a new currency needs matching
    // "purchase_error_balance_" and "purchase_go_to_bank_" texts.
    const std::string currency = Lower(server::CurrencyName(price->Currency()));
    const server::VOPrice shown = *price;
    // Label and handler rest on the same canTrade value, so the button does what it says even if
    // the balance changes meanwhile. With a soft price and no premium balance, the label key ends
    // in "premium" and the handler forces the premium shop.
    std::vector<kernel::NotificationButton> buttons{kernel::NotificationButton(
        server::LocaText(_services.Loca,
                         "purchase_go_to_bank_" + (canTrade ? currency : std::string("premium"))),
        [purchase = *this, shown, canTrade](kernel::INotification&) {
            purchase.NotificationButtonFunction(shown, !canTrade);
        })};
    auto data = std::make_shared<server::PaymentNotificationData>(
        kernel::NotificationConfig(InsufficientPopup, std::move(buttons)),
        server::LocaText(_services.Loca, "purchase_error_balance_" + currency + "_title"),
        server::LocaText(_services.Loca, "purchase_error_balance_" + currency + "_text"), true, "",
        kernel::PopupPriority::PRIORITY_STANDARD, false);
    data->Price = shown;
    _services.Bus->Publish(
        kernel::ShowPopupMessage(_sender, InsufficientPopup, std::move(data), PopupOptions()));
}

// The handler ignores the popup it is given, so closing goes through the bus, and before anything
// new opens, while this popup is still the current one. Without a bus the store can still open,
// but the bank window cannot, since NavigateToBank also needs the bus.
void ExtensionSignPurchase::NotificationButtonFunction(const server::VOPrice& price,
                                                       bool forcePremiumShop) const {
    if (_services.Bus != nullptr) {
        _services.Bus->Publish(kernel::CloseCurrentPopupMessage(_sender));
    }
    if (forcePremiumShop || price.Currency() == server::Currency::Premium) {
        if (_services.Store != nullptr && _services.Store->PaymentModuleInitialized()) {
            _services.Store->OpenPaymentWindow();
        }
        // Returns even when the store is not ready, so a forced premium visit never falls through
        // to the bank window.
        return;
    }
    NavigateToBank();
}

} // namespace mirelon::park
