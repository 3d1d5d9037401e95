#include "park/records/BuildingType.h"

#include <array>
#include <stdexcept>

namespace mirelon::park {

namespace {
const std::array<std::string_view, 9> KnownTypes = {"ticket_office", "waste_bin",   "store",
                                                    "employee",      "breeding",    "treasure_chest",
                                                    "guild",         "information", "transport"};
} // namespace

#define MIRELON_BUILDING_TYPE(NAME, TEXT)                                                                    \
    const BuildingType& BuildingType::NAME() {                                                               \
        static const BuildingType type = FromString(TEXT);                                                   \
        return type;                                                                                         \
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

BuildingType BuildingType::FromString(std::string_view typeString) {
    for (std::string_view known : KnownTypes) {
        if (known == typeString) {
            return BuildingType(std::string(typeString));
        }
    }
    throw std::invalid_argument("Cannot cast " + std::string(typeString) + " to BuildingType");
}

} // namespace mirelon::park
