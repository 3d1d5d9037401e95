/*
 * Carries a paid command from the price check through the wallet charge to the server's answer.
 * ValidateExecution refuses a pending duplicate or an unaffordable price, and OnRefused turns the
 * refusal code back into a failure. ExecuteCommand charges the wallet before the derived command
 * runs, and ActionDone reads the answer and reports the outcome. ShowConfirmationPopup is a
 * separate step that asks the player first.
 */
#include "server/wallet/BasePaymentRequest.h"

#include "kernel/messages/PopupMessages.h"
#include "kernel/seams/ILoca.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/Logger.h"
#include "kernel/services/ServiceLocator.h"
#include "platform/core/Log.h"
#include "platform/json/Reader.h"
#include "server/commands/ExecutionBatch.h"
#include "server/commands/ExecutionBatchResult.h"
#include "server/commands/IBatchManager.h"
#include "server/wallet/IBalanceProvider.h"
#include "server/wallet/PaymentNotificationData.h"
#include "server/wallet/PaymentSuccessMessage.h"
#include "server/wallet/VOPrice.h"

#include <nlohmann/json.hpp>

namespace mirelon::server {

namespace {

// Not a PaymentFailure: the refusal of a request whose twin is on its way, which shows nothing.
constexpr std::int32_t AnswerPendingCode = -1;

// A value missing from the name table is given as its number.
std::string FailureName(PaymentFailure failure) {
    for (const auto& m : platform::json::EnumNames<PaymentFailure>::Members) {
        if (m.value == failure) {
            return std::string(m.name);
        }
    }
    return std::to_string(static_cast<std::int32_t>(failure));
}

} // namespace

PaymentRequestBase::PaymentRequestBase(std::unique_ptr<IBasePrice> price, std::uint32_t amount)
    : _selectedPrice(std::move(price)), _amount(amount) {}

// A wallet set on the request wins over the registered one. The locator is asked anew on each
// call, and the result is null when neither source has a wallet.
IBalanceProvider* PaymentRequestBase::Balance() const {
    if (_balance != nullptr) {
        return _balance;
    }
    auto* locator = kernel::ServiceLocator::Instance();
    return locator != nullptr ? locator->GetService<IBalanceProvider>() : nullptr;
}

// The twin test comes first, so a repeated request is refused quietly even when the balance would
// no longer cover it. The failure travels as the integer code of the result, which OnRefused casts
// back.
CommandResult PaymentRequestBase::ValidateExecution() const {
    if (TwinAwaitsAnswer()) {
        return CommandResult::Refused("AnswerPending", AnswerPendingCode);
    }
    const PaymentFailure failure = ValidatePriceOnClient();
    if (failure != PaymentFailure::None) {
        return CommandResult::Refused(FailureName(failure), static_cast<std::int32_t>(failure));
    }
    return ValidatePaidCommand();
}

void PaymentRequestBase::OnRefused(const CommandResult& result) {
    if (result.Code() == AnswerPendingCode) {
        kernel::Logger::Log("[Payment:r]'" + CommandName() +
                                "' is still waiting for its answer: not sent again",
                            kernel::LogLevel::Log);
        return;
    }
    // Any other code is taken as a PaymentFailure, so codes that ValidatePaidCommand refuses with
    // have to be values of that enum.
    OnFail(static_cast<PaymentFailure>(result.Code()));
}

// Looks in the lazy batch for an entry with the same command name and the same paid payload. Only
// instant requests with a batch manager are compared; others never count as having a twin.
bool PaymentRequestBase::TwinAwaitsAnswer() const {
    if (_batchType != BatchType::Instant || _batchManager == nullptr) {
        return false;
    }
    std::string text;
    {
        platform::json::Writer writer(text);
        // WritePaidPayload writes only keys and values, so the enclosing object is opened and
        // closed here to make the text parse.
        writer.BeginObject();
        // Writing the keys reads the request only; the visiting function is not const.
        const_cast<PaymentRequestBase*>(this)->WritePaidPayload(writer);
        writer.EndObject();
    }
    const nlohmann::json keys = nlohmann::json::parse(text);
    const std::string name = CommandName();
    return _batchManager->LazyBatch().HoldsEntry([&](const ExecutionBatchEntry& entry) {
        if (entry.Data == nullptr || !entry.Data->is_object() ||
            entry.Data->value("command_name", std::string()) != name) {
            return false;
        }
        // The entry may hold more keys than this request. Keys {"id":7} match an entry with id 7
        // and a price_payed, while id 8 does not. A request with no keys matches on the command
        // name alone.
        for (const auto& [key, value] : keys.items()) {
            const auto it = entry.Data->find(key);
            if (it == entry.Data->end() || *it != value) {
                return false;
            }
        }
        return true;
    });
}

// Charges nothing, so it can be called any number of times before the payment.
PaymentFailure PaymentRequestBase::ValidatePriceOnClient() const {
    if (_selectedPrice == nullptr) {
        kernel::Logger::Log("[Payment:r]ValidatePrice(): price was null!", kernel::LogLevel::Log);
        return PaymentFailure::NoPriceSelected;
    }
    IBalanceProvider* balance = Balance();
    if (balance == nullptr) {
        platform::EngineLog::Error("[Payment:r]ValidatePrice(): no wallet registered");
        return PaymentFailure::Invalid;
    }
    return balance->HasSufficientBalance(*_selectedPrice, _amount);
}

// True says only that the price check passed; the outcome of Execute is not part of the result.
bool PaymentRequestBase::ValidatePrice(bool handleSuccess) {
    const PaymentFailure failure = ValidatePriceOnClient();
    if (failure != PaymentFailure::None) {
        OnFail(failure);
        return false;
    }
    if (handleSuccess) {
        Execute();
    }
    return true;
}

// Needs a passed ValidateExecution, which turns away a null price and a missing wallet; both are
// dereferenced here without a test. Pay comes first so that _pricePayed is set by the time
// ExecutePaidCommand runs.
void PaymentRequestBase::ExecuteCommand() {
    _pricePayed = Balance()->Pay(*_selectedPrice, _amount);
    ExecutePaidCommand();
}

void PaymentRequestBase::WritePayload(platform::json::Writer& writer) {
    // Written here and not in WritePaidPayload, which keeps the price out of the comparison in
    // TwinAwaitsAnswer.
    writer("price_payed", _pricePayed);
    WritePaidPayload(writer);
}

// Ends in one of three ways: unreadable answer, fault or success. OnPurchasePerformed is called in
// each of them, but the success message is published only in the last.
void PaymentRequestBase::ActionDone(const ExecutionBatchResult& result) {
    AbstractCommand::ActionDone(result);
    PaymentResponse response;
    try {
        if (!result.Data().is_object()) {
            // Thrown to share the catch block below with answers that fail to parse.
            throw std::runtime_error("no payment answer in the result");
        }
        platform::json::Read(result.Data(), response);
    } catch (const std::exception& e) {
        // The server applied the command but did not say how the payment went.
        platform::EngineLog::Warning("[Payment:r]Unreadable payment answer for '" + CommandName() +
                                     "': " + e.what());
        OnPurchasePerformed();
        return;
    }
    // Set before the copy, so that _response is stored with its link to this request.
    response.Request(this);
    _response = response;
    if (response.Result() == PaymentResultIdent::Fault) {
        OnFail(response.ErrorReason(), response.Exception());
        OnPurchasePerformed();
        return;
    }
    kernel::Logger::Log("[Payment:r]Payment successful!", kernel::LogLevel::Log);
    OnPurchasePerformed();
    if (_messageBus != nullptr) {
        // Comes after OnPurchasePerformed, so the request's own follow-up work precedes the
        // message. shared_from_this needs the request to be owned by a shared_ptr.
        _messageBus->Publish(PaymentSuccessMessage(shared_from_this(), this));
    }
}

// Only the two balance failures can raise a popup; the rest are just logged.
void PaymentRequestBase::OnFail(PaymentFailure failure, const std::string& detail) {
    switch (failure) {
    case PaymentFailure::Balance:
    case PaymentFailure::BalancePremium:
        kernel::Logger::Log("[Payment:r]Insufficient balance!", kernel::LogLevel::Log);
        if (IBalanceProvider* balance = Balance(); balance != nullptr && _selectedPrice != nullptr) {
            // The wallet builds the alert and may return none; it is published only if there is a
            // bus.
            if (auto popup = balance->ShowInsufficientAlert(*_selectedPrice, _amount, failure);
                popup != nullptr && _messageBus != nullptr) {
                _messageBus->Publish(*popup);
            }
        }
        break;
    case PaymentFailure::Level:
        kernel::Logger::Log("[Payment:r]Level requirements not met!", kernel::LogLevel::Log);
        break;
    case PaymentFailure::Connection:
        kernel::Logger::Log("[Payment:r]Connection failure occured: " + detail, kernel::LogLevel::Log);
        break;
    default:
        kernel::Logger::Log("[Payment:r]Error occured: " + FailureName(failure) + "! Detail: " + detail,
                            kernel::LogLevel::Log);
        break;
    }
}

} // namespace mirelon::server

namespace mirelon::server {

// Asks for confirmation only when there is something to pay. A missing or zero price calls
// onConfirmed at once, shows no popup and never uses onClose.
void PaymentRequestBase::ShowConfirmationPopup(const std::string& title, const std::string& content,
                                               std::function<void()> onConfirmed, const std::string& product,
                                               const std::string& icon, const std::string& additionalImage,
                                               std::function<void(kernel::INotification&)> onClose,
                                               const std::string& confirmationText, bool showToggle,
                                               bool toggleDefaultValue, const std::string& toggleText,
                                               const std::string& additionalText, bool closeOnConfirm) {
    // Null for a price of another type; the popup then appears without a price and without the
    // premium button setting.
    const auto* price = dynamic_cast<const VOPrice*>(_selectedPrice.get());
    if (_selectedPrice == nullptr || _selectedPrice->Price() == 0) {
        if (onConfirmed) {
            onConfirmed();
        }
        return;
    }
    // The text doubles as a localisation key and is shown as it is when no ILoca can be found.
    std::string label = confirmationText;
    if (auto* locator = kernel::ServiceLocator::Instance()) {
        if (auto* loca = locator->GetService<kernel::ILoca>()) {
            label = loca->Get(confirmationText);
        }
    }
    const bool premium = price != nullptr && price->Currency() == Currency::Premium;
    kernel::NotificationButton::Handler confirm;
    if (onConfirmed) {
        // Drops the notification argument, which the caller's callback does not take. Without a
        // callback the button's handler stays empty.
        confirm = [onConfirmed = std::move(onConfirmed)](kernel::INotification&) { onConfirmed(); };
    }
    kernel::NotificationButton button(
        std::move(label), std::move(confirm),
        {.AddPointerDownClickComponent = premium, .CloseOnClick = closeOnConfirm});
    // A product name selects the big-image layout and becomes the main image; otherwise icon takes
    // that place. The same kind goes into the configuration and the message, so the two agree.
    const std::string kind = product.empty() ? "StandardNotification" : "BigImageStandardNotification";
    auto data = std::make_shared<PaymentNotificationData>(
        kernel::NotificationConfig(kind, {std::move(button)}), title, content, true,
        product.empty() ? icon : product, kernel::PopupPriority::PRIORITY_MOVE_ENTITY, false);
    if (price != nullptr) {
        data->Price = *price;
    }
    // Icon is always the first extra image, even when it already serves as the main one.
    data->AdditionalImageNames = {icon, additionalImage};
    data->AdditionalTexts = {additionalText};
    data->OnClose = std::move(onClose);
    data->ToggleText = toggleText;
    data->ShowToggle = showToggle;
    data->ToggleDefaultValue = toggleDefaultValue;
    // Without a bus the prepared data is discarded and neither callback runs.
    if (_messageBus != nullptr) {
        _messageBus->Publish(kernel::ShowPopupMessage(shared_from_this(), kind, std::move(data)));
    }
}

} // namespace mirelon::server
