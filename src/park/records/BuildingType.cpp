/*
 * Keeps the one table of registered building kinds and looks them up by text. FromString, IsKnown
 * and the named accessors all go through Find, so they agree on what a kind is; FromString throws
 * where IsKnown answers false.
 */
#include "park/records/BuildingType.h"

#include <array>
#include <stdexcept>

namespace mirelon::park {

namespace {
// Filled once, in this order, on first use.
const std::array<BuildingType, 9>& Registry() {
    // A function-local static, so the table is ready even when another file's static initialiser
    // asks for a kind. References into it stay valid because the array is const.
    static const std::array<BuildingType, 9> types = {
        BuildingType("ticket_office"), BuildingType("store"),       BuildingType("employee"),
        BuildingType("breeding"),      BuildingType("waste_bin"),   BuildingType("treasure_chest"),
        BuildingType("guild"),         BuildingType("information"), BuildingType("transport")};
    return types;
}

const BuildingType* Find(std::string_view typeString) {
    for (const BuildingType& type : Registry()) {
        // Compares the texts themselves: BuildingType's == with a text calls FromString, which
        // would come back here without end.
        if (type.TypeString() == typeString) {
            return &type;
        }
    }
    return nullptr;
}
} // namespace

const BuildingType& BuildingType::FromString(std::string_view typeString) {
    if (const BuildingType* type = Find(typeString)) {
        return *type;
    }
    const std::string s(typeString);
    throw std::invalid_argument("Cannot cast " + s + " to BuildingType: no type found for " + s);
}

bool BuildingType::IsKnown(std::string_view typeString) {
    return Find(typeString) != nullptr;
}

// Each accessor searches the table by text, so a TEXT missing from Registry compiles but throws
// when called.
#define MIRELON_BUILDING_TYPE(NAME, TEXT)                                                                    \
    const BuildingType& BuildingType::NAME() {                                                               \
        return FromString(TEXT);                                                                             \
    }
MIRELON_BUILDING_TYPE(TICKETOFFICE, "ticket_office")
MIRELON_BUILDING_TYPE(WASTEBIN, "waste_bin")
MIRELON_BUILDING_TYPE(STORE, "store")
MIRELON_BUILDING_TYPE(EMPLOYEE, "employee")
MIRELON_BUILDING_TYPE(BREEDING, "breeding")
MIRELON_BUILDING_TYPE(TREASURECHEST, "treasure_chest")
MIRELON_BUILDING_TYPE(GUILD, "guild")
MIRELON_BUILDING_TYPE(INFORMATION, "information")
MIRELON_BUILDING_TYPE(TRANSPORT, "transport")
#undef MIRELON_BUILDING_TYPE

} // namespace mirelon::park
