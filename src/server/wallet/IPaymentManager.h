#pragma once

#include <memory>
#include <optional>
#include <string>

namespace mirelon::server {

class IPaymentRequest;
class VOPromoRewardTemplate;
class VOPaymentReward;
class VOPaymentEvent;
class VOPrice;

// The wallet's payment side: buy options, payment data and running paid commands.
class IPaymentManager {
public:
    virtual ~IPaymentManager() = default;

    // The price of a server-defined buy option; nothing (with a warning) before the options have
    // arrived or for an id the server did not send.
    virtual std::optional<VOPrice> GetBuyOption(const std::string& identifier) const = 0;
    // Requests the buy options, the promotion rewards and the payment event.
    virtual void GetPaymentData() = 0;
    // Sets the request's wallet to this one and executes it.
    virtual void ExecuteRequest(IPaymentRequest& request) = 0;
    // A premium price for finishing the rest of a duration.
    virtual VOPrice GetCompletionPrice(float completionPrice, float elapsedTime, float duration,
                                       float amount) const = 0;
    // The first promotion reward with that id, or nullptr.
    virtual const VOPromoRewardTemplate* GetPromoReward(const std::string& id) const = 0;
    // The first payment reward with that id, or nullptr.
    virtual const VOPaymentReward* GetPaymentReward(const std::string& id) const = 0;
    // The payment event received last, or nullptr.
    virtual std::shared_ptr<const VOPaymentEvent> PaymentEvent() const = 0;
};

} // namespace mirelon::server
