#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::payment {

enum class PaymentEventType { inactive = 0, flatrate = 1, coinsOnTop = 2, firstPay = 3, loyalty = 4 };

// The purchase event the payment server reports for the player. Each kind adds its members.
struct AbstractPaymentEventPackage {
    virtual ~AbstractPaymentEventPackage() = default;
    std::string Event;
    PaymentEventType Type = PaymentEventType::inactive;
    std::int32_t Coins = 0;
};

struct BaseEventPaymentPackage : AbstractPaymentEventPackage {
    std::string Identifier; // the store product id the event concerns
    std::int32_t Bonus = 0;
    bool IsBestPrice = false;
    bool IsProductPackage = false;
};

struct CoinsOnTopEventPackage : AbstractPaymentEventPackage {
    std::int32_t MinimumCoins = 0;
};

struct FlatratePaymentPackage : BaseEventPaymentPackage {
    std::int32_t DailyCoins = 0;
};

struct FirstPayLoyaltyPaymentPackage : BaseEventPaymentPackage {
    std::vector<std::vector<std::int32_t>> RewardCards;
};

const char* PaymentEventTypeName(PaymentEventType type);

// The record of an event-query reply: "0" and unknown or unreadable events give the inactive
// record; `warning` receives the reader's error for a reply that could not be read.
std::shared_ptr<const AbstractPaymentEventPackage> ReadPaymentEvent(std::string_view body,
                                                                    std::string* warning);

} // namespace corvane::payment
