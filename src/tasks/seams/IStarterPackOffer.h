#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

namespace mirelon::tasks {

// The store's running starter-pack offer, as the task area sees it (the store implements it).
class IStarterPackOffer {
public:
    virtual ~IStarterPackOffer() = default;
    // The end of the current offer in Unix seconds; none without an offer.
    virtual std::optional<std::int64_t> StarterPackOfferEnd() const = 0;
    // The current offer's extra reward actions (records of the task area), in order.
    virtual std::vector<nlohmann::json> StarterPackRewards() const = 0;
    // Requests the starter-pack popup of the current offer after the delay; nothing without one.
    virtual void ShowStarterPackPopup(float delaySeconds) = 0;
};

} // namespace mirelon::tasks
