#pragma once

#include "kernel/messages/MessageBase.h"

#include <cstdint>
#include <string>
#include <utility>

namespace mirelon::store {

class VOPremiumAccountTierTemplate;

// A bought tier option was applied. Days are those bought, without converted extra days; the
// stamps are 0 unless the purchase was an extension.
class PremiumAccountExtendedMessage : public kernel::MessageBase {
public:
    PremiumAccountExtendedMessage(kernel::SenderRef sender, const VOPremiumAccountTierTemplate* tier,
                                  std::int32_t days, bool isExtension, std::int32_t newStamps)
        : MessageBase(std::move(sender)), Tier(tier), Days(days), IsExtension(isExtension),
          NewStamps(newStamps) {}
    const VOPremiumAccountTierTemplate* Tier;
    std::int32_t Days;
    bool IsExtension;
    std::int32_t NewStamps;
};

// The paid period ended; the grace period runs.
class PremiumAccountExpiredMessage : public kernel::MessageBase {
public:
    using MessageBase::MessageBase;
};

// The grace period ended too: the account has no tier any more.
class PremiumAccountDisabledMessage : public kernel::MessageBase {
public:
    using MessageBase::MessageBase;
};

// A premium-account task arrived.
class PremiumAccountTaskReceivedMessage : public kernel::MessageBase {
public:
    using MessageBase::MessageBase;
};

// The daily bonus was collected.
class PremiumDailyBonusCollectedMessage : public kernel::MessageBase {
public:
    using MessageBase::MessageBase;
};

// A reward for a full stamp card was chosen: the catalogue product's id.
class ExtensionRewardChosenMessage : public kernel::MessageBase {
public:
    ExtensionRewardChosenMessage(kernel::SenderRef sender, std::string productId)
        : MessageBase(std::move(sender)), ProductId(std::move(productId)) {}
    std::string ProductId;
};

} // namespace mirelon::store
