/*
 * Fills and runs five popups on top of BaseNotification: two purchase offers, a placeholder, and
 * two notices about a price or a level that is out of reach. MissingRequirement gives a reason for
 * turning data away, and ProcessData then relies on that check, casting _data to the popup's own
 * type and copying what it needs into labels, price slots or members. Services are looked up
 * through _serviceLocator at the moment of use, so a service that is absent shows up as a null
 * that each step handles in its own way. Button presses and delayed routines come later and find
 * their state in those members.
 */
#include "ui/popups/SharedPopups.h"

#include "kernel/messages/EnclosureInterfaceMessages.h"
#include "kernel/messages/Navigate.h"
#include "kernel/seams/ILoca.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "platform/core/GameDataError.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Graphics.h"
#include "server/account/IUser.h"
#include "server/account/IUserManager.h"
#include "server/account/LocaText.h"
#include "server/seams/IParkInput.h"
#include "server/seams/IStorePaymentManager.h"
#include "server/seams/InsufficientLevelNotificationData.h"
#include "server/wallet/IBalanceProvider.h"
#include "server/wallet/IPaymentManager.h"
#include "server/wallet/PaymentFailure.h"
#include "ui/binding/RootRoutines.h"
#include "ui/popups/FeaturePurchase.h"
#include "ui/popups/PopupManager.h"

#include <string>
#include <utility>

namespace mirelon::ui {

// The callbacks are members of this class and are moved in the initialiser list. Title,
// description, price and image name are inherited, so they can only be assigned in the body.
ConfirmPremiumBuyNotificationData::ConfirmPremiumBuyNotificationData(
    kernel::NotificationConfig config, std::string titleText, std::string descriptionText,
    std::optional<server::VOPrice> price, std::string imageName, kernel::NotificationButton::Handler onBuy,
    kernel::NotificationButton::Handler onDecline)
    : NotificationData(std::move(config)), OnBuy(std::move(onBuy)), OnDecline(std::move(onDecline)) {
    // A given price is copied into shared ownership; without one, Price is left as the base set it
    // up.
    if (price.has_value()) {
        Price = std::make_shared<server::VOPrice>(*price);
    }
    TitleText = std::move(titleText);
    DescriptionText = std::move(descriptionText);
    ImageName = std::move(imageName);
    AnimatePopup = true;
}

// The first failed check gives the reason, and the base's own checks come last. OnConfirmBuy and
// Close call the two callbacks without testing them again, so this is where an empty one has to be
// stopped.
std::optional<std::string>
ConfirmPremiumBuyNotification::MissingRequirement(const kernel::INotificationData& data) const {
    const auto* confirm = dynamic_cast<const ConfirmPremiumBuyNotificationData*>(&data);
    if (confirm == nullptr) {
        return "its data is no premium purchase confirmation";
    }
    if (!confirm->OnBuy || !confirm->OnDecline) {
        return "it needs a buy and a decline callback";
    }
    return BaseNotification::MissingRequirement(data);
}

// Gives null both when _data is empty and when it holds another type. The pointer is borrowed from
// _data and is good only while something keeps that data alive.
const ConfirmPremiumBuyNotificationData* ConfirmPremiumBuyNotification::ConfirmData() const {
    return dynamic_cast<const ConfirmPremiumBuyNotificationData*>(_data.get());
}

void ConfirmPremiumBuyNotification::OnAwake() {
    BaseNotification::OnAwake();
    RegisterMethod("OnConfirmBuy", [this](const platform::MethodArgument&) { OnConfirmBuy(); });
    // The template's buy button reaches it through its binder.
    PublishOperation("OnConfirmBuy", [this](const BinderParameters&) { OnConfirmBuy(); });
}

// _bought is cleared with each filling, so a view that is filled again starts undecided. The label
// is replaced only by a non-empty OverrideButtonText; otherwise it keeps the text it has.
void ConfirmPremiumBuyNotification::ProcessData(const PopupFields& fields) {
    BaseNotification::ProcessData(fields);
    _bought = false;
    _price.Show(_priceDisplay, fields.VoPrice());
    const auto* data = ConfirmData();
    if (_buttonText != nullptr && data != nullptr && !data->OverrideButtonText.empty()) {
        _buttonText->SetText(data->OverrideButtonText);
    }
}

// Has three ways out. Without confirmation data it returns and leaves the popup open; short of
// premium currency it opens the payment window and declines; otherwise it runs OnBuy and closes as
// bought.
void ConfirmPremiumBuyNotification::OnConfirmBuy() {
    if (!_bought) {
        // Kept alive across the callbacks: closing forgets the data.
        const std::shared_ptr<kernel::INotificationData> held = _data;
        const auto* data = ConfirmData();
        if (data == nullptr) {
            return;
        }
        auto* wallet =
            _serviceLocator != nullptr ? _serviceLocator->GetService<server::IBalanceProvider>() : nullptr;
        const server::VOPrice* price = data->VoPrice();
        // Only a premium price is checked against the balance here. A missing price or one in
        // another currency goes straight to OnBuy, which has to deal with a refusal itself.
        const bool premium = price != nullptr && price->Currency() == server::Currency::Premium;
        // A missing wallet counts as too little balance, so OnBuy is not run on an unchecked
        // premium price.
        if (premium &&
            (wallet == nullptr || wallet->HasSufficientBalance(*price, 1) != server::PaymentFailure::None)) {
            if (auto* store = _serviceLocator->GetService<server::IStorePaymentManager>()) {
                store->OpenPaymentWindow();
            } else {
                platform::EngineLog::Warning("[Popup] no payment window to buy premium currency in");
            }
            // _bought is still false at this point, which is what makes Close run OnDecline.
            // Setting the flag before this call would drop the decline silently.
            Close(); // not bought: declines
        } else {
            auto onBuy = data->OnBuy;
            onBuy(*this);
        }
    }
    // Set before the last Close so that a purchase is not reported as declined. After the payment
    // window branch the popup is already closed, and the second Close returns at its IsOpen check.
    _bought = true;
    Close();
}

// Every way of closing that goes through here settles the outcome: with _bought true the popup
// just closes, with _bought false OnDecline runs first. The IsOpen check keeps a repeated call
// from declining twice.
void ConfirmPremiumBuyNotification::Close() {
    if (!IsOpen()) {
        return;
    }
    if (!_bought && _data != nullptr) {
        if (const auto* data = ConfirmData()) {
            // Copied out because the handler gets this view and may cause _data to be released;
            // the copy keeps the running function alive. It runs before the base's Close, while
            // the data is still there.
            auto onDecline = data->OnDecline;
            onDecline(*this);
        }
    }
    BaseNotification::Close();
}

// Animation is fixed to off for a placeholder, while the overlay is left to the caller.
PlaceHolderNotificationData::PlaceHolderNotificationData(kernel::NotificationConfig config, float delay,
                                                         bool showPopupOverlay)
    : NotificationData(std::move(config)), Delay(delay) {
    AnimatePopup = false;
    ShowPopupOverlay = showPopupOverlay;
}

std::optional<std::string>
PlaceHolderNotification::MissingRequirement(const kernel::INotificationData& data) const {
    if (dynamic_cast<const PlaceHolderNotificationData*>(&data) == nullptr) {
        return "its data is no placeholder";
    }
    return BaseNotification::MissingRequirement(data);
}

// Leaves out the base's ProcessData on purpose of showing nothing, and takes just the delay. It
// has to be copied before _data is reset, since Open reads it afterwards.
void PlaceHolderNotification::ProcessData(const PopupFields&) {
    delay = dynamic_cast<const PlaceHolderNotificationData&>(*_data).Delay;
    // The placeholder shows nothing and keeps no data.
    _fields.reset();
    _data.reset();
}

// Needs ProcessData to have run first: the wait is taken from the delay member, which is 0 until
// then.
void PlaceHolderNotification::Open() {
    BaseNotification::Open();
    StartRoutine(CloseAfterDelay(platform::RefTo(*this), delay));
}

// The view may be destroyed during the wait, so the routine works through self and not through its
// own members. When Get gives null there is nothing left to close.
platform::Routine PlaceHolderNotification::CloseAfterDelay(platform::SceneRef<PlaceHolderNotification> self,
                                                           float seconds) {
    co_await platform::WaitSeconds(seconds);
    if (auto* view = self.Get()) {
        view->Close();
    }
}

void InsufficientCurrencyNotification::ProcessData(const PopupFields& fields) {
    BaseNotification::ProcessData(fields);
    _price.Show(_priceDisplay, fields.Price.get());
}

// A missing price or one in another currency opens the popup as usual. With a premium price the
// base's Open is skipped and the routine takes over. It is started on the scene graph, not on this
// view, because it closes the view midway and still has steps to run.
void InsufficientCurrencyNotification::Open() {
    const server::VOPrice* price = _fields.has_value() ? _fields->VoPrice() : nullptr;
    if (price == nullptr || price->Currency() != server::Currency::Premium) {
        BaseNotification::Open();
        return;
    }
    // Never shown. Handed back at the end of the frame, not inside the manager's opening of it, so
    // that its closed notice follows its opened one and the next popup is not built mid-opening.
    StartRootRoutine(Owner().Graph(), ToThePaymentWindow(platform::RefTo(*this), _serviceLocator));
}

// Static, with the locator passed in, so that nothing after the wait depends on the view still
// existing.
platform::Routine InsufficientCurrencyNotification::ToThePaymentWindow(
    platform::SceneRef<InsufficientCurrencyNotification> self, kernel::IServiceLocator* locator) {
    co_await platform::EndOfFrame();
    if (auto* view = self.Get()) {
        view->InternalClose();
    }
    // The popup is already closed by now, so without a store, or before its payment module is
    // initialised, the routine ends with no window shown.
    auto* store = locator != nullptr ? locator->GetService<server::IStorePaymentManager>() : nullptr;
    if (store == nullptr || !store->PaymentModuleInitialized()) {
        co_return;
    }
    // The locator needs no further null check from here on: a store was found, and it can only
    // have come from a locator.
    kernel::MessageSender sender(locator);
    if (auto* bus = locator->GetService<kernel::IMessageBus>()) {
        // The care, feed and play interfaces are switched off and a running drag is ended before
        // the payment window is requested. The bus and the park input are optional; if one is
        // missing, its step is skipped.
        bus->Publish(kernel::ToggleCareInterfaceMessage(sender, nullptr, false));
        bus->Publish(kernel::ToggleFeedInterfaceMessage(sender, false, nullptr, false));
        bus->Publish(kernel::TogglePlayInterfaceMessage(sender, nullptr, false));
    }
    if (auto* park = locator->GetService<server::IParkInput>()) {
        park->ForceEndDrag();
    }
    kernel::NavigateOptions options = kernel::ModalWithFadeInAndAdvisor();
    options.DeleteHistory = true;
    options.ForceWindowClose = true;
    store->OpenPaymentWindow(
        kernel::Navigate(sender, "PaymentWindow", kernel::NavigateAction::Show, options));
}

// ProcessData casts the data by reference, which throws std::bad_cast on a wrong type, so other
// data must be refused here.
std::optional<std::string>
InsufficientLevelNotification::MissingRequirement(const kernel::INotificationData& data) const {
    if (dynamic_cast<const server::InsufficientLevelNotificationData*>(&data) == nullptr) {
        return "its data names no needed level";
    }
    return BaseNotification::MissingRequirement(data);
}

void InsufficientLevelNotification::ProcessData(const PopupFields& fields) {
    BaseNotification::ProcessData(fields);
    const auto& data = dynamic_cast<const server::InsufficientLevelNotificationData&>(*_data);
    kernel::ILoca* loca = _serviceLocator != nullptr ? _serviceLocator->GetService<kernel::ILoca>() : nullptr;
    // Stays 0 when there is no user manager or no user, and the text then names level 0.
    std::int32_t playerLevel = 0;
    if (auto* users =
            _serviceLocator != nullptr ? _serviceLocator->GetService<server::IUserManager>() : nullptr) {
        if (const server::IUser* user = users->User()) {
            playerLevel = user->CurrentLevel();
        }
    }
    if (_titel != nullptr) {
        _titel->SetText(server::LocaText(loca, "popup_level_to_low_title"));
        _titel->Owner().SetActive(true);
    }
    if (_description != nullptr) {
        std::string text =
            server::LocaText(loca, "popup_level_to_low_text", "playerLevel", std::to_string(playerLevel));
        const std::string marker = "$productLevel$";
        // LocaText was given the player's level only, so the needed level is put in here, at each
        // place the marker occurs. With NeededLevel 12, "Level $productLevel$" matches at position
        // 6 and becomes "Level 12". The search can go on from the same position because the
        // inserted digits cannot contain the marker.
        for (auto at = text.find(marker); at != std::string::npos; at = text.find(marker, at)) {
            text.replace(at, marker.size(), std::to_string(data.NeededLevel));
        }
        _description->SetText(text);
        _description->Owner().SetActive(true);
    }
}

std::optional<std::string>
BuyFeatureNotification::MissingRequirement(const kernel::INotificationData& data) const {
    if (dynamic_cast<const ui::BuyFeatureNotificationData*>(&data) == nullptr) {
        return "its data names no feature";
    }
    return BaseNotification::MissingRequirement(data);
}

void BuyFeatureNotification::OnAwake() {
    BaseNotification::OnAwake();
    RegisterMethod("BuyPremium", [this](const platform::MethodArgument&) { BuyPremium(); });
    RegisterMethod("BuyDefault", [this](const platform::MethodArgument&) { BuyDefault(); });
    PublishOperation("BuyPremium", [this](const BinderParameters&) { BuyPremium(); });
    PublishOperation("BuyDefault", [this](const BinderParameters&) { BuyDefault(); });
}

// The feature and both option ids are copied into members, so the buy buttons work from them and
// not from _data.
void BuyFeatureNotification::ProcessData(const PopupFields& fields) {
    BaseNotification::ProcessData(fields);
    const auto& data = dynamic_cast<const ui::BuyFeatureNotificationData&>(*_data);
    _feature = data.Feature;
    _premiumBuyOptionId = data.PremiumBuyOptionId;
    _defaultBuyOptionId = data.DefaultBuyOptionId;
    if (_image != nullptr) {
        std::string name;
        // Turns the enum value back into its listed name to build the sprite name: a member named
        // "advisorui" gives "icon_advisorui_colored". A value that is not listed leaves the name
        // part empty.
        for (const auto& member : platform::json::EnumNames<server::UnlockFeature>::Members) {
            if (member.value == _feature) {
                name = member.name;
            }
        }
        _image->SetSprite("icon_" + name + "_colored");
        _image->Owner().SetActive(true);
    }
    auto* payments =
        _serviceLocator != nullptr ? _serviceLocator->GetService<server::IPaymentManager>() : nullptr;
    // An empty id means that this way of paying is not offered. It gives no price, just as a
    // missing payment manager does, and the slot is then handed null.
    auto option = [payments](const std::string& id) -> std::optional<server::VOPrice> {
        return payments != nullptr && !id.empty() ? payments->GetBuyOption(id) : std::nullopt;
    };
    const auto premium = option(_premiumBuyOptionId);
    const auto standard = option(_defaultBuyOptionId);
    _premiumPrice.Show(_premiumDislpay, premium.has_value() ? &*premium : nullptr);
    _defaultPrice.Show(_defaultDislpay, standard.has_value() ? &*standard : nullptr);
}

void BuyFeatureNotification::BuyPremium() {
    Buy(_premiumBuyOptionId);
}

void BuyFeatureNotification::BuyDefault() {
    Buy(_defaultBuyOptionId);
}

// Both buttons end here, differing only in the option id. The option is looked up again at the
// press, so one without a known price is refused and reported instead of bought.
void BuyFeatureNotification::Buy(const std::string& optionId) {
    if (!IsOpen()) {
        return;
    }
    auto* payments =
        _serviceLocator != nullptr ? _serviceLocator->GetService<server::IPaymentManager>() : nullptr;
    if (payments == nullptr || optionId.empty() || !payments->GetBuyOption(optionId)) {
        // Closed first, so that the refusal's popup is the one left open.
        if (Manager != nullptr) {
            Manager->CloseCurrentPopup();
        }
        platform::RefusedActions::Report("the price of \"" + optionId + "\" is unknown");
        return;
    }
    auto* purchase =
        _serviceLocator != nullptr ? _serviceLocator->GetService<ui::IFeaturePurchase>() : nullptr;
    // Without the purchase service the press is only logged, and the popup still closes below.
    if (purchase == nullptr) {
        platform::EngineLog::Error("[Popup] no feature purchase to buy \"" + optionId + "\" with");
    } else {
        purchase->BuyFeature(_feature, optionId);
    }
    if (Manager != nullptr) {
        Manager->CloseCurrentPopup();
    }
}

} // namespace mirelon::ui
