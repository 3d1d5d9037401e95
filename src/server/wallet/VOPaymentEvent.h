#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

namespace mirelon::server {

// The wallet's game-side payment event ("payment"."getPaymentEvent"): a named sale that decorates
// the store's rows while it runs.
class VOPaymentEvent {
public:
    enum class PaymentEventType : std::int32_t {
        Default = 0,
        PretzelPrices = 1,
        DiscountOneWeek = 2,
        SuperKickOff = 3
    };

    template <class V> void Visit(V& v) {
        v("cleanName", NameClean);
        v("Name", Name);
        v("Image", Image);
        v("BrowserOnly", BrowserOnly);
        v("duration", duration);
        v("WaitingForServerResponse", WaitingForServerResponse);
    }

    // The type its name names (case matters); Default for any other name.
    PaymentEventType EventType() const;
    // Running: it has a duration and its end, taken from when it was read, lies ahead.
    bool Valid(std::int64_t deviceNow) const { return duration.has_value() && ValidUntil > deviceNow; }

    std::string NameClean;
    std::string Name;
    std::string Image; // address of the picture shown on the rows
    std::int32_t BrowserOnly = 0;
    std::optional<std::int32_t> duration; // seconds left when read
    bool WaitingForServerResponse = false;
    std::int64_t ValidUntil = 0; // device Unix seconds: when read plus duration
};

// The event of a wallet record read at deviceNow; none for a record that is not an event.
std::optional<VOPaymentEvent> ReadGamePaymentEvent(const nlohmann::json& record, std::int64_t deviceNow);

} // namespace mirelon::server
