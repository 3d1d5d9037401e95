#pragma once

#include "kernel/messages/MessageBase.h"
#include "park/objects/IPremiumAccountBonuses.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace mirelon::park {

// Shows a premium bonus's percentage above a cell; the source text names what it applied to.
class TriggerPremiumAccountEffectMessage : public kernel::MessageBase {
public:
    TriggerPremiumAccountEffectMessage(kernel::SenderRef sender, PremiumAccountDurationBonus bonus,
                                       std::string sourceText, std::int32_t cellX, std::int32_t cellY)
        : MessageBase(std::move(sender)), Bonus(bonus), SourceText(std::move(sourceText)), CellX(cellX),
          CellY(cellY) {}
    TriggerPremiumAccountEffectMessage(kernel::SenderRef sender, PremiumAccountBalanceBonus bonus,
                                       std::string sourceText, std::int32_t cellX, std::int32_t cellY)
        : MessageBase(std::move(sender)), BalanceBonus(bonus), SourceText(std::move(sourceText)),
          CellX(cellX), CellY(cellY) {}
    TriggerPremiumAccountEffectMessage(kernel::SenderRef sender, PremiumAccountXpBonus bonus,
                                       std::string sourceText, std::int32_t cellX, std::int32_t cellY)
        : MessageBase(std::move(sender)), XpBonus(bonus), SourceText(std::move(sourceText)), CellX(cellX),
          CellY(cellY) {}
    // One of them is the bonus shown: a balance bonus when BalanceBonus is set, an experience bonus
    // when XpBonus is, else the duration bonus.
    PremiumAccountDurationBonus Bonus;
    std::optional<PremiumAccountBalanceBonus> BalanceBonus;
    std::optional<PremiumAccountXpBonus> XpBonus;
    std::string SourceText;
    std::int32_t CellX;
    std::int32_t CellY;
    float OffsetX = 0.0f;
    float OffsetY = 0.0f;
};

} // namespace mirelon::park
