/*
 * Sends the typed bonus code to the payment service and shows the answer as a popup. Init finds
 * the service and subscribes to its answers, OnClickRedeemCode only hands the code over, and
 * OnCodeRedeemed runs later, when the service raises its event. Init therefore has to run before a
 * click can have any effect.
 */
#include "store/payment/BonusCodeWindow.h"

#include "content/localisation/Loca.h"
#include "content/localisation/RichText.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/messages/StandardNotificationData.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "platform/core/Log.h"
#include "platform/ui/Controls.h"
#include "store/manager/StorePaymentManager.h"
#include "store/payment/MirelonPaymentService.h"

namespace mirelon::store {

void BonusCodeWindow::OnAwake() {
    BaseWindow::OnAwake();
    RegisterMethod("OnClickRedeemCode", [this](const platform::MethodArgument&) { OnClickRedeemCode(); });
    PublishOperation("OnClickRedeemCode", [this](const ui::BinderParameters&) { OnClickRedeemCode(); });
}

void BonusCodeWindow::Init() {
    BaseWindow::Init();
    auto* store = _serviceLocator != nullptr ? _serviceLocator->GetService<StorePaymentManager>() : nullptr;
    // Stays null without a store manager; OnClickRedeemCode tests for that and logs a warning
    // instead of sending.
    _mirelonPaymentService = store != nullptr ? store->DPaymentService() : nullptr;
    // Init may run again on the same window. Without the Active test a further run would subscribe
    // anew, although the first registration still delivers the answers.
    if (_mirelonPaymentService != nullptr && !_redeemed.Active()) {
        _redeemed = _mirelonPaymentService->EventBonusCodesDone().Subscribe(
            [this](const corvane::payment::BonusCodeResponse& response) { OnCodeRedeemed(response); });
    }
}

void BonusCodeWindow::OnClickRedeemCode() {
    if (_mirelonPaymentService == nullptr || _codeField == nullptr) {
        platform::EngineLog::Warning("[Payment] no payment service for bonus codes");
        return;
    }
    // An empty code or one tried before is refused without a word.
    _mirelonPaymentService->ValidateCode(_codeField->Text());
}

void BonusCodeWindow::OnCodeRedeemed(const corvane::payment::BonusCodeResponse& response) {
    if (_bus == nullptr) {
        return;
    }
    // The button closes the popup it is handed, not this window, so the player can enter another
    // code.
    kernel::NotificationButton ok(content::Loca::Get("alert_button_ok"),
                                  [](kernel::INotification& popup) { popup.Close(); });
    // The server's message is shown as it stands, never read as markup.
    auto data = std::make_shared<kernel::StandardNotificationData>(
        kernel::NotificationConfig("StandardNotification", {std::move(ok)}),
        content::Loca::Get("bonuscodes_window_header"), content::EscapeRichText(response.Message), true, "",
        kernel::PopupPriority::PRIORITY_STANDARD, false);
    kernel::ShowPopupOptions options;
    options.DoublicatsOfTypeAllowed = true;
    // The popup data is moved into the message, so it must not be used after this line.
    _bus->Publish(kernel::ShowPopupMessage(_sender, "StandardNotification", std::move(data), options));
}

void BonusCodeWindow::OnCloseClicked() {
    PlayCloseSound();
    Close(CloseType::AlwaysAnimate, false);
}

} // namespace mirelon::store
