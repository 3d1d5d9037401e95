#pragma once

#include "platform/json/EnumNames.h"

#include <cstdint>
#include <optional>
#include <string>

namespace mirelon::park {

// What kind of park object a catalogue product builds. The values are single bits but never
// combined; the lower-cased name is the key of the factory that builds it (All has none).
enum class ConstructionType : std::int32_t {
    All = 0,
    Animal = 1,
    Building = 2,
    Enclosure = 4,
    Decoration = 8,
    Enclosure_Object = 16,
    Enclosure_Deco = 32,
    Ground = 64,
    Employee = 128,
};

// The factory key of a construction type; empty for All and for a value without a name.
std::string FactoryKey(ConstructionType type);

// The construction data of a catalogue product ("construction_info").
struct ConstructionInfo {
    park::ConstructionType ConstructionType = park::ConstructionType::All;
    // The park-object template the product builds.
    std::string ObjectId;
    // Granted when placed from a stack that still carries experience.
    std::int32_t PlacementXp = 0;
    // An animal's variant; a placed animal matches the product only with an equal one.
    std::optional<std::string> VariantId;
    // Most buildings of this product standing in the current park at once; 0 = no limit.
    std::int32_t BuiltLimitMax = 0;
    bool WaterPlaceable = false;
    bool GroundPlaceable = false;

    template <class V> void Visit(V& v) {
        v("construction_type", ConstructionType);
        v("object_id", ObjectId);
        v("placement_xp", PlacementXp);
        v("variant_id", VariantId);
        v("built_limit_max", BuiltLimitMax);
        v("water_placeable", WaterPlaceable);
        v("ground_placeable", GroundPlaceable);
    }
};

} // namespace mirelon::park

template <> struct mirelon::platform::json::EnumNames<mirelon::park::ConstructionType> {
    using N = mirelon::park::ConstructionType;
    static constexpr EnumMember<N> Members[] = {
        {N::All, "All"},
        {N::Animal, "Animal"},
        {N::Building, "Building"},
        {N::Enclosure, "Enclosure"},
        {N::Decoration, "Decoration"},
        {N::Enclosure_Object, "Enclosure_Object"},
        {N::Enclosure_Deco, "Enclosure_Deco"},
        {N::Ground, "Ground"},
        {N::Employee, "Employee"},
    };
};
