#pragma once

#include "platform/json/Writer.h"
#include "server/commands/AbstractCommand.h"
#include "server/wallet/IBasePrice.h"
#include "server/wallet/IPaymentRequest.h"
#include "server/wallet/PaymentFailure.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace mirelon::kernel {
class INotification;
}

namespace mirelon::server {

// The paid-command base: the price is tested before anything happens, charged as the first step
// of the local effect and sent as "price_payed"; the server's payment answer is read from the
// result's "data". A failed check runs OnFail and queues nothing. A paid command derives from
// BasePaymentRequest<T>: its effect goes in ExecutePaidCommand (after the charge) and its keys in
// T's Visit (after "price_payed").
class PaymentRequestBase : public AbstractCommand, public IPaymentRequest {
public:
    // price may be null: the check then fails with NoPriceSelected.
    PaymentRequestBase(std::unique_ptr<IBasePrice> price, std::uint32_t amount);

    // The wallet given by the payment manager, else the one registered in the locator.
    IBalanceProvider* Balance() const override;
    void Balance(IBalanceProvider* balance) override { _balance = balance; }
    const std::optional<PaymentResponse>& Response() const override { return _response; }

    const IBasePrice* SelectedPrice() const { return _selectedPrice.get(); }
    void SelectPrice(std::unique_ptr<IBasePrice> price) { _selectedPrice = std::move(price); }
    std::uint32_t Amount() const { return _amount; }
    std::int64_t PricePayed() const { return _pricePayed; }

    // The price check; a failure runs OnFail. With handleSuccess a passing check runs the command.
    bool ValidatePrice(bool handleSuccess);
    // The price check alone; changes nothing.
    PaymentFailure ValidatePriceOnClient() const;

    void ActionDone(const ExecutionBatchResult& result) override;

protected:
    CommandResult ValidateExecution() const final;
    void OnRefused(const CommandResult& result) final;
    void ExecuteCommand() final;
    void WritePayload(platform::json::Writer& writer) final;

    // The paid command's own check, asked after the price's; it changes nothing. A refusal's code
    // is read as a PaymentFailure. The base passes.
    virtual CommandResult ValidatePaidCommand() const { return CommandResult::Passed(); }
    virtual void ExecutePaidCommand() {}
    // The keys after "price_payed"; BasePaymentRequest<T> writes them from T's Visit.
    virtual void WritePaidPayload(platform::json::Writer& writer) = 0;
    virtual void OnPurchasePerformed() {}
    virtual void OnFail(PaymentFailure failure) { OnFail(failure, {}); }
    void OnFail(PaymentFailure failure, const std::string& detail);

    // Asks before buying: a free selected price confirms at once without a popup; otherwise a
    // popup (the big-image kind when product is given) with the price and one confirm button.
    void ShowConfirmationPopup(const std::string& title, const std::string& content,
                               std::function<void()> onConfirmed, const std::string& product,
                               const std::string& icon, const std::string& additionalImage,
                               std::function<void(kernel::INotification&)> onClose,
                               const std::string& confirmationText, bool showToggle, bool toggleDefaultValue,
                               const std::string& toggleText, const std::string& additionalText,
                               bool closeOnConfirm);

private:
    // A request sent at once whose twin (same command, same keys) still waits for its answer:
    // a second tap on the popup that sent it, which must neither pay nor send again.
    bool TwinAwaitsAnswer() const;

    IBalanceProvider* _balance = nullptr;
    std::optional<PaymentResponse> _response;
    std::unique_ptr<IBasePrice> _selectedPrice;
    std::uint32_t _amount;
    std::int64_t _pricePayed = 0;
};

// Each paid command derives from BasePaymentRequest of itself and declares its own keys in
//   template <class V> void Visit(V& v);
template <class T> class BasePaymentRequest : public PaymentRequestBase {
public:
    using PaymentRequestBase::PaymentRequestBase;

protected:
    void WritePaidPayload(platform::json::Writer& writer) final { static_cast<T&>(*this).Visit(writer); }
};

} // namespace mirelon::server
