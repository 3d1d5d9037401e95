#pragma once

#include "kernel/values/MirelontasticRandomNumbers.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace mirelon::kernel {

// The percentage helpers again, under the name the event bonuses use, and hexadecimal byte texts.
struct MiscUtils {
    static std::int32_t GetPercent(std::int32_t baseAmount, std::int32_t percent) {
        return PercentUtil::GetPercent(baseAmount, percent);
    }
    static std::int32_t GetBonusOnly(std::int32_t baseXp, std::int32_t percent) {
        return PercentUtil::GetBonusOnly(baseXp, percent);
    }

    // Two hexadecimal digits per byte, either letter case; std::invalid_argument for an odd
    // number of digits or a character that is no hexadecimal digit.
    static std::vector<std::uint8_t> ConvertHexStringToByteArray(std::string_view hex);
    // Two lower-case hexadecimal digits per byte.
    static std::string ConvertByteArrayToHexString(std::span<const std::uint8_t> bytes);
};

} // namespace mirelon::kernel
