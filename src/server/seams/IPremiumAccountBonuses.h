#pragma once

#include "kernel/messages/MessageBase.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace mirelon::server {

// The sources of a premium account's duration bonuses.
enum class PremiumDurationBonusType : std::int32_t { ConstructionTime = 0 };

// A premium account's active duration bonus: DurationPercent percent off a duration's base.
struct PremiumAccountDurationBonus {
    std::int32_t DurationPercent = 0;
    // The bonus part of a base duration: base × (percent + 100) / 100 − base, in 32-bit arithmetic
    // (the product wraps as the server's does; the division truncates toward zero).
    std::int32_t GetBonusDuration(std::int32_t base) const {
        const auto product = static_cast<std::int32_t>(static_cast<std::uint32_t>(base) *
                                                       static_cast<std::uint32_t>(DurationPercent + 100));
        return product / 100 - base;
    }
};

// The premium account's bonuses (store and premium account area).
class IPremiumAccountBonusManager {
public:
    virtual ~IPremiumAccountBonusManager() = default;
    virtual std::optional<PremiumAccountDurationBonus>
    GetActiveDurationBonus(PremiumDurationBonusType type) const = 0;
};

// Shows a premium bonus's percentage above a cell; the source text names what it applied to.
class TriggerPremiumAccountEffectMessage : public kernel::MessageBase {
public:
    TriggerPremiumAccountEffectMessage(kernel::SenderRef sender, PremiumAccountDurationBonus bonus,
                                       std::string sourceText, std::int32_t cellX, std::int32_t cellY)
        : MessageBase(std::move(sender)), Bonus(bonus), SourceText(std::move(sourceText)), CellX(cellX),
          CellY(cellY) {}
    PremiumAccountDurationBonus Bonus;
    std::string SourceText;
    std::int32_t CellX;
    std::int32_t CellY;
    float OffsetX = 0.0f;
    float OffsetY = 0.0f;
};

} // namespace mirelon::server
