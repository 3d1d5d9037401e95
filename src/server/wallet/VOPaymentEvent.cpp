/*
 * Reads a payment event from JSON and maps its name to a type; a record that is no object or makes
 * the reader throw gives no event.
 */
#include "server/wallet/VOPaymentEvent.h"

#include "platform/core/Log.h"
#include "platform/json/Reader.h"

#include <exception>
#include <nlohmann/json.hpp>

namespace mirelon::server {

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
    // Turns seconds left into an end on the device clock: 60 read at 1000 gives 1060. A missing
    // duration counts as 0 here, and Valid rejects such an event anyway.
    event.ValidUntil = deviceNow + event.duration.value_or(0);
    return event;
}

} // namespace mirelon::server
