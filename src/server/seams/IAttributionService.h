#pragma once

#include <cstdint>
#include <string>

namespace mirelon::server {

// A completed real-money purchase as the attribution service reports it.
struct AttributionPurchase {
    std::string ProductId;
    std::string TransactionId;
    std::string LocalizedPrice; // decimal text
    std::string IsoCurrencyCode;
};

// The attribution service's level milestones, purchases and the finished tutorial (the account and tracking
// area implements it).
class IAttributionService {
public:
    virtual ~IAttributionService() = default;
    virtual void SendLevel10LevelUp() = 0;
    virtual void SendLevel12LevelUp() = 0;
    virtual void SendLevel15LevelUp() = 0;
    virtual void SendLevelUp(std::int32_t level) = 0;
    // The tracking area reports it; an implementation that tracks no purchases ignores it.
    virtual void SendCustomPurchase(const AttributionPurchase& /*purchase*/) {}
    // The tutorial is done (its last action or the prologue trigger).
    virtual void SendCustomTutorialCompleted() {}
};

} // namespace mirelon::server
