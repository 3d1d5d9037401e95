#include "ui/popups/SharedPopups.h"

#include "kernel/services/IServiceLocator.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Graphics.h"
#include "server/seams/IStorePaymentManager.h"
#include "server/wallet/IBalanceProvider.h"
#include "server/wallet/PaymentFailure.h"

#include <utility>

namespace mirelon::ui {

ConfirmPremiumBuyNotificationData::ConfirmPremiumBuyNotificationData(
    kernel::NotificationConfig config, std::string titleText, std::string descriptionText,
    std::optional<server::VOPrice> price, std::string imageName, kernel::NotificationButton::Handler onBuy,
    kernel::NotificationButton::Handler onDecline)
    : NotificationData(std::move(config)), Price(std::move(price)), OnBuy(std::move(onBuy)),
      OnDecline(std::move(onDecline)) {
    TitleText = std::move(titleText);
    DescriptionText = std::move(descriptionText);
    ImageName = std::move(imageName);
    AnimatePopup = true;
}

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

const ConfirmPremiumBuyNotificationData* ConfirmPremiumBuyNotification::ConfirmData() const {
    return dynamic_cast<const ConfirmPremiumBuyNotificationData*>(_data.get());
}

void ConfirmPremiumBuyNotification::OnAwake() {
    BaseNotification::OnAwake();
    RegisterMethod("OnConfirmBuy", [this](const platform::MethodArgument&) { OnConfirmBuy(); });
}

void ConfirmPremiumBuyNotification::ProcessData(const PopupFields& fields) {
    BaseNotification::ProcessData(fields);
    _bought = false;
    const auto* data = ConfirmData();
    if (_buttonText != nullptr && data != nullptr && !data->OverrideButtonText.empty()) {
        _buttonText->SetText(data->OverrideButtonText);
    }
}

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
        const bool premium = data->Price.has_value() && data->Price->Currency() == server::Currency::Premium;
        if (premium && (wallet == nullptr ||
                        wallet->HasSufficientBalance(*data->Price, 1) != server::PaymentFailure::None)) {
            if (auto* store = _serviceLocator->GetService<server::IStorePaymentManager>()) {
                store->OpenPaymentWindow();
            } else {
                platform::EngineLog::Warning("[Popup] no payment window to buy premium currency in");
            }
            Close(); // not bought: declines
        } else {
            auto onBuy = data->OnBuy;
            onBuy(*this);
        }
    }
    _bought = true;
    Close();
}

void ConfirmPremiumBuyNotification::Close() {
    if (!IsOpen()) {
        return;
    }
    if (!_bought && _data != nullptr) {
        if (const auto* data = ConfirmData()) {
            auto onDecline = data->OnDecline;
            onDecline(*this);
        }
    }
    BaseNotification::Close();
}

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

void PlaceHolderNotification::ProcessData(const PopupFields&) {
    delay = dynamic_cast<const PlaceHolderNotificationData&>(*_data).Delay;
    // The placeholder shows nothing and keeps no data.
    _fields.reset();
    _data.reset();
}

void PlaceHolderNotification::Open() {
    BaseNotification::Open();
    StartRoutine(CloseAfterDelay(platform::RefTo(*this), delay));
}

platform::Routine PlaceHolderNotification::CloseAfterDelay(platform::SceneRef<PlaceHolderNotification> self,
                                                           float seconds) {
    co_await platform::WaitSeconds(seconds);
    if (auto* view = self.Get()) {
        view->Close();
    }
}

} // namespace mirelon::ui
