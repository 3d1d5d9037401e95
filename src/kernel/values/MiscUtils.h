#pragma once

#include "kernel/values/MirelontasticRandomNumbers.h"

#include <cstdint>

namespace mirelon::kernel {

// The percentage helpers again, under the name the event bonuses use.
struct MiscUtils {
    static std::int32_t GetPercent(std::int32_t baseAmount, std::int32_t percent) {
        return PercentUtil::GetPercent(baseAmount, percent);
    }
    static std::int32_t GetBonusOnly(std::int32_t baseXp, std::int32_t percent) {
        return PercentUtil::GetBonusOnly(baseXp, percent);
    }
};

} // namespace mirelon::kernel
