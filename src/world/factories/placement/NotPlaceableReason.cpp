/*
 * Builds the fixed catalogue of placement reasons and interprets lists of them. The named
 * accessors index into one shared list, and since reasons compare by shared pointer,
 * ReasonsAllowHosting recognises only copies of those catalogue entries. ForEnclosureType steps
 * outside the catalogue and makes a new reason with a longer key.
 */
#include "world/factories/placement/NotPlaceableReason.h"

namespace mirelon::world {

namespace {

NotPlaceableReason Keyed(std::string_view ending) {
    return NotPlaceableReason(std::string(NotPlaceableReason::KeyPrefix) + std::string(ending));
}

// Positions in the list returned by All(), so both must keep the same order: PlaceOccupiedIndex is
// 3 and has to meet the fourth key, place_occupied. An entry inserted in only one of them makes
// later accessors return the wrong reason.
enum Index {
    NotAnAnimalIndex,
    NotEnoughSpaceIndex,
    WrongSpeciesIndex,
    PlaceOccupiedIndex,
    TooManyRoomMatesIndex,
    NoEnclosureIndex,
    WrongEnclosureTypeIndex,
    EnclosureObjectFromOtherEnclosureIndex,
    AlreadyPlacedIndex,
    WrongToyIndex,
    IsBreedingIndex,
    NotConnectedToEntranceIndex,
    GroundTerrainNeededIndex,
    WaterTerrainNeededIndex,
    NotEnoughFuelIndex,
};

} // namespace

const std::vector<NotPlaceableReason>& NotPlaceableReason::All() {
    // A function-local static is built once, on the first call, and being const it never
    // reallocates, so the references given out by the accessors stay valid. Copying out of the
    // initializer list keeps each identity, because copies share the pointer.
    static const std::vector<NotPlaceableReason> catalogue{
        Keyed("not_an_animal"),       Keyed("not_enough_room"),
        Keyed("wrong_species"),       Keyed("place_occupied"),
        Keyed("too_many_animals"),    Keyed("no_enclosure"),
        Keyed("wrong_enclosuretype"), Keyed("enclosure_object_from_other_enclosure"),
        Keyed("already_placed"),      Keyed("wrong_toy"),
        Keyed("is_breeding"),         Keyed("no_path"),
        Keyed("no_ground_terrain"),   Keyed("no_water_terrain"),
        Keyed("not_enough_fuel"),
    };
    return catalogue;
}

const NotPlaceableReason& NotPlaceableReason::NotAnAnimal() {
    return All()[NotAnAnimalIndex];
}
const NotPlaceableReason& NotPlaceableReason::NotEnoughSpace() {
    return All()[NotEnoughSpaceIndex];
}
const NotPlaceableReason& NotPlaceableReason::WrongSpecies() {
    return All()[WrongSpeciesIndex];
}
const NotPlaceableReason& NotPlaceableReason::PlaceOccupied() {
    return All()[PlaceOccupiedIndex];
}
const NotPlaceableReason& NotPlaceableReason::TooManyRoomMates() {
    return All()[TooManyRoomMatesIndex];
}
const NotPlaceableReason& NotPlaceableReason::NoEnclosure() {
    return All()[NoEnclosureIndex];
}
const NotPlaceableReason& NotPlaceableReason::WrongEnclosureType() {
    return All()[WrongEnclosureTypeIndex];
}
const NotPlaceableReason& NotPlaceableReason::EnclosureObjectFromOtherEnclosure() {
    return All()[EnclosureObjectFromOtherEnclosureIndex];
}
const NotPlaceableReason& NotPlaceableReason::AlreadyPlaced() {
    return All()[AlreadyPlacedIndex];
}
const NotPlaceableReason& NotPlaceableReason::WrongToy() {
    return All()[WrongToyIndex];
}
const NotPlaceableReason& NotPlaceableReason::IsBreeding() {
    return All()[IsBreedingIndex];
}
const NotPlaceableReason& NotPlaceableReason::NotConnectedToEntrance() {
    return All()[NotConnectedToEntranceIndex];
}
const NotPlaceableReason& NotPlaceableReason::GroundTerrainNeeded() {
    return All()[GroundTerrainNeededIndex];
}
const NotPlaceableReason& NotPlaceableReason::WaterTerrainNeeded() {
    return All()[WaterTerrainNeededIndex];
}
const NotPlaceableReason& NotPlaceableReason::NotEnoughFuel() {
    return All()[NotEnoughFuelIndex];
}

NotPlaceableReason NotPlaceableReason::ForEnclosureType(std::string_view enclosureType) const {
    std::string display = Display() + "_";
    for (const char c : enclosureType) {
        // Only A to Z are lowered, whatever the locale; other characters pass unchanged.
        // NoEnclosure with the type "Savanna" gives a key ending in no_enclosure_savanna.
        display += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    // The new string gets its own pointer, so even two calls with the same type give reasons that
    // are not equal.
    return NotPlaceableReason(std::move(display));
}

bool ReasonsAllowHosting(const std::vector<NotPlaceableReason>& reasons, bool ignoreEntranceConnection) {
    const NotPlaceableReason& occupied = NotPlaceableReason::PlaceOccupied();
    const NotPlaceableReason& noPath = NotPlaceableReason::NotConnectedToEntrance();
    // The length decides which combinations are possible. A pair is accepted in either order but
    // must hold both reasons, so PlaceOccupied twice is refused, as is a list of three or more
    // whatever it contains.
    switch (reasons.size()) {
    case 0:
        return true;
    case 1:
        return reasons[0] == occupied || (ignoreEntranceConnection && reasons[0] == noPath);
    case 2:
        return ignoreEntranceConnection && ((reasons[0] == noPath && reasons[1] == occupied) ||
                                            (reasons[0] == occupied && reasons[1] == noPath));
    default:
        return false;
    }
}

} // namespace mirelon::world
