/*
 * Buys a park by unlocking it locally first and taking that back if the payment fails. The
 * constructor looks up the services and settles the price; ExecutePaidCommand unlocks and
 * remembers whether the park was locked before, and ActionDone or ActionFailed uses that memory to
 * revert and then tells the waiting window.
 */
#include "park/construction/BuyParkCommand.h"

#include "kernel/services/ServiceLocator.h"
#include "park/construction/ConstructionSeams.h"
#include "park/records/AllParksManager.h"
#include "park/records/VOParkTemplate.h"
#include "platform/core/Log.h"
#include "server/account/IUserManager.h"
#include "server/account/UserService.h"
#include "server/wallet/PaymentResponse.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace mirelon::park {

// The window is optional and held as a bare pointer that is used when the answer arrives, so a
// given one must live until then.
BuyParkCommand::BuyParkCommand(const IParkTemplate& parkTemplate, const server::VOPrice& price,
                               ITransportWindow* window)
    : BasePaymentRequest(std::make_unique<server::VOPrice>(price), 1),
      _templateId(parkTemplate.Id().ToString()), _window(window) {
    IParkUnlockDiscounts* discounts = nullptr;
    if (auto* locator = kernel::ServiceLocator::Instance()) {
        _allParks = locator->GetService<IAllParksManager>();
        _userManager = locator->GetService<server::IUserManager>();
        discounts = locator->GetService<IParkUnlockDiscounts>();
    }
    // Unlocking and relocking use this service without a null check, so construction stops here;
    // the user manager and the discounts may be missing.
    if (_allParks == nullptr) {
        throw std::logic_error("BuyParkCommand needs the all-parks service");
    }
    if (discounts != nullptr) {
        for (const IParkUnlockDiscount* discount : discounts->ActiveParkUnlockDiscounts()) {
            const auto type = discount->DiscountedParkType();
            // A discount without a park type fits every park. The first fitting one sets the price
            // and ends the search, so discounts do not add up and their order matters.
            if (!type || *type == parkTemplate.Type()) {
                SelectPrice(std::make_unique<server::VOPrice>(discount->GetDiscountedPrice(price)));
                break;
            }
        }
    }
    _batchType = BatchType::Instant;
}

void BuyParkCommand::ExecutePaidCommand() {
    // This has to be read before UnlockPark, which would otherwise make the park look unlocked all
    // along. A null list counts as still locked.
    const auto* unlocked = _allParks->UnlockedParks();
    _unlockedHere =
        unlocked == nullptr || std::find(unlocked->begin(), unlocked->end(), _templateId) == unlocked->end();
    _allParks->UnlockPark(_templateId);
}

void BuyParkCommand::ShowConfirmation(std::function<void()> onConfirmed) {
    ShowConfirmationPopup("popup_buy_park_title", "popup_buy_park_confirm_text", std::move(onConfirmed), "",
                          "", "", nullptr, "alert_button_yes", false, false, "", "", false);
}

void BuyParkCommand::ActionDone(const server::ExecutionBatchResult& result) {
    PaymentRequestBase::ActionDone(result);
    // An answered batch can still carry a failed payment, so the result is checked here too;
    // without a response the unlock stays.
    if (Response() && Response()->Result() == server::PaymentResultIdent::Fault) {
        RevertUnlock();
    }
    // Whatever the payment result: a flight waiting for the answer goes on (or gives up) now.
    if (_window != nullptr) {
        _window->JurassicEraParkBackendUnlocked(true);
    }
}

void BuyParkCommand::ActionFailed(const server::ExecutionBatchResult& result) {
    PaymentRequestBase::ActionFailed(result);
    RevertUnlock();
    // A refused entry is an answer too: without it a waiting flight would wait for ever.
    if (_window != nullptr) {
        _window->JurassicEraParkBackendUnlocked(true);
    }
}

// Only an unlock made by this command is undone, so a park that was open before stays open.
// Clearing the flag keeps a second call from relocking, while the wallet is read again on each
// call.
void BuyParkCommand::RevertUnlock() {
    if (_unlockedHere) {
        _allParks->RelockPark(_templateId);
        _unlockedHere = false;
    }
    // The price was taken locally; the server's record says what the player really holds.
    if (_userManager != nullptr) {
        _userManager->GetUserService().GetUser();
    } else {
        platform::EngineLog::Error("[Payment:r]buyPark failed and no player service can re-read the wallet");
    }
}

} // namespace mirelon::park
