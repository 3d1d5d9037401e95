#include "boosters/BoosterRecords.h"

#include <algorithm>

namespace mirelon::boosters {

std::optional<server::VOPrice> GetLevelAdjustedPrice(const VOBoosterTemplate& boosterTemplate,
                                                     std::int32_t playerLevel) {
    if (!boosterTemplate.Price || boosterTemplate.Price->Currency() != server::Currency::Default) {
        return boosterTemplate.Price;
    }
    const std::int64_t amount =
        static_cast<std::int64_t>(boosterTemplate.Price->Price()) * std::max<std::int64_t>(playerLevel, 0);
    const auto capped = static_cast<std::uint32_t>(std::min<std::int64_t>(amount, UINT32_MAX));
    return server::VOPrice(capped, server::Currency::Default, false, false);
}

std::int32_t VOBooster::OpenedItemCount() const {
    if (!Items) {
        return 0;
    }
    return static_cast<std::int32_t>(
        std::count_if(Items->begin(), Items->end(), [](const VOBoosterItem& item) { return item.Opened; }));
}

BoosterTemplateLooks LooksOfTemplate(std::string_view templateId) {
    using features::IncludeCategory;
    if (templateId == "booster_ingame") {
        return {IncludeCategory::include_booster_ingame, {88, 148, 255}, "OutlineMaterialRare"};
    }
    if (templateId == "booster_premium") {
        return {IncludeCategory::include_booster_premium, {255, 79, 203}, "OutlineMaterialEpic"};
    }
    if (templateId == "booster_legendary") {
        return {IncludeCategory::include_booster_legendary, {255, 217, 86}, "OutlineMaterialLegendary"};
    }
    if (templateId == FriendBoosterTemplateId) {
        return {IncludeCategory::include_booster_friend, {78, 255, 112}, "OutlineMaterialCommon"};
    }
    if (templateId == "booster_retro") {
        return {IncludeCategory::include_booster_retro, {255, 87, 78}, "OutlineMaterialRetro"};
    }
    return {};
}

BoosterColour RarityColour(features::ProductRarity rarity) {
    switch (rarity) {
    case features::ProductRarity::Common:
        return {59, 255, 0};
    case features::ProductRarity::Rare:
        return {0, 212, 255};
    case features::ProductRarity::Epic:
        return {251, 47, 255};
    case features::ProductRarity::Legendary:
        return {255, 157, 0};
    case features::ProductRarity::None:
        break;
    }
    return {};
}

std::string RarityName(features::ProductRarity rarity) {
    switch (rarity) {
    case features::ProductRarity::Common:
        return "common";
    case features::ProductRarity::Rare:
        return "rare";
    case features::ProductRarity::Epic:
        return "epic";
    case features::ProductRarity::Legendary:
        return "legendary";
    case features::ProductRarity::None:
        break;
    }
    return "none";
}

} // namespace mirelon::boosters
