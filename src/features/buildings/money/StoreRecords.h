#pragma once

#include "platform/json/EnumNames.h"

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::features {

// The goods a store sells; written as the lower-case member name.
enum class StoreType : std::int32_t { Drink = 0, Ice = 1, Snack = 2, Souvenir = 3 };

struct StoryTypeExtensions {
    // The icon sprite of a store type; empty for a value that is no type.
    static std::string GetIconName(StoreType type);
};

// The shop data of a store template ("store_info" of the building template).
struct StoreInfoTemplate {
    std::vector<StoreType> StoreTypes;
    // The till capacity of a newly built store.
    std::int32_t MoneyCap = 0;
    // Carried for the server.
    std::int32_t ConstructionTime = 0;
    std::string BuildingType;
    // The income of one sale.
    std::int32_t MoneyIncrease = 0;
    std::int32_t BuyDuration = 0;
    template <class V> void Visit(V& v) {
        v("store_types", StoreTypes);
        v("money_cap", MoneyCap);
        v("construction_time", ConstructionTime);
        v("building_type", BuildingType);
        v("money_increase", MoneyIncrease);
        v("buy_duration", BuyDuration);
    }

    // The template read from its JSON object; none (with an error line naming the template) for
    // one that is no store template.
    static std::optional<StoreInfoTemplate> FromJson(const nlohmann::json& data,
                                                     const std::string& templateId);
};

} // namespace mirelon::features

template <> struct mirelon::platform::json::EnumNames<mirelon::features::StoreType> {
    using N = mirelon::features::StoreType;
    static constexpr EnumMember<N> Members[] = {
        {N::Drink, "Drink"}, {N::Ice, "Ice"}, {N::Snack, "Snack"}, {N::Souvenir, "Souvenir"}};
};
