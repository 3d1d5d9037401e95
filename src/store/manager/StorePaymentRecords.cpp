#include "store/manager/StorePaymentRecords.h"

#include "platform/core/Log.h"
#include "platform/json/Reader.h"

#include <cmath>
#include <exception>

namespace mirelon::store {

std::int32_t VOPaymentConfig::CoinsWithoutDiscount() const {
    const float divisor = static_cast<float>(Bonus) + 100.0f;
    if (divisor == 0.0f) {
        return 0;
    }
    const float coins = 100.0f / divisor * static_cast<float>(Coins);
    return static_cast<std::int32_t>(std::nearbyint(coins));
}

VOPaymentEvent::PaymentEventType VOPaymentEvent::EventType() const {
    if (Name == "PretzelPrices") {
        return PaymentEventType::PretzelPrices;
    }
    if (Name == "DiscountOneWeek") {
        return PaymentEventType::DiscountOneWeek;
    }
    if (Name == "SuperKickOff") {
        return PaymentEventType::SuperKickOff;
    }
    return PaymentEventType::Default;
}

std::optional<VOPaymentEvent> ReadGamePaymentEvent(const nlohmann::json& record, std::int64_t deviceNow) {
    if (!record.is_object()) {
        return std::nullopt;
    }
    VOPaymentEvent event;
    try {
        platform::json::Read(record, event);
    } catch (const std::exception& e) {
        platform::EngineLog::Warning(std::string("[PaymentEvent] unreadable payment event: ") + e.what());
        return std::nullopt;
    }
    event.ValidUntil = deviceNow + event.duration.value_or(0);
    return event;
}

} // namespace mirelon::store
