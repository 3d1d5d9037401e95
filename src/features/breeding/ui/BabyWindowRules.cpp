#include "features/breeding/ui/BabyWindowRules.h"

namespace mirelon::features {

std::optional<BabySpot> BabyBadgePosition(std::int32_t index, std::int32_t count) {
    if (index < 0 || index >= count) {
        return std::nullopt;
    }
    switch (count) {
    case 1:
        return BabySpot{0.0f, 0.0f};
    case 2:
        return index == 0 ? BabySpot{360.0f, 0.0f} : BabySpot{-360.0f, 0.0f};
    case 3: {
        constexpr BabySpot spots[] = {{535.0f, 125.0f}, {-535.0f, 125.0f}, {0.0f, -50.0f}};
        return spots[index];
    }
    default:
        return std::nullopt;
    }
}

std::optional<std::string> BabySpeciesSound(const std::string& templateId) {
    const auto first = templateId.find('_');
    if (first == std::string::npos) {
        return std::nullopt;
    }
    const auto second = templateId.find('_', first + 1);
    return templateId.substr(first + 1,
                             second == std::string::npos ? std::string::npos : second - first - 1) +
           "_sound";
}

} // namespace mirelon::features
