#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace mirelon::world {

// Why a cell may not take an entity. The placement modes show Display as a localisation key.
//
// A reason has an identity: copies share it, and two reasons are equal only when they are copies
// of one another. The catalogue below holds one instance per fixed reason; code that interprets a
// list of reasons compares against those instances, so a reason carrying an enclosure type (a fresh
// reason with a longer key) never passes for the catalogue one.
class NotPlaceableReason {
public:
    // A reason of its own identity, equal to no other reason built from the same key.
    explicit NotPlaceableReason(std::string display)
        : _display(std::make_shared<const std::string>(std::move(display))) {}

    const std::string& Display() const { return *_display; }
    // The type name and Display, for debugging; never a message key.
    std::string ToString() const { return "NotPlaceableReason: " + *_display; }

    // The catalogue, created on first use. Every key starts with KeyPrefix.
    static const NotPlaceableReason& NotAnAnimal();
    static const NotPlaceableReason& NotEnoughSpace();
    static const NotPlaceableReason& WrongSpecies();
    static const NotPlaceableReason& PlaceOccupied();
    static const NotPlaceableReason& TooManyRoomMates();
    // Raised with the type ending only (ForEnclosureType).
    static const NotPlaceableReason& NoEnclosure();
    // Raised with the type ending only.
    static const NotPlaceableReason& WrongEnclosureType();
    static const NotPlaceableReason& EnclosureObjectFromOtherEnclosure();
    static const NotPlaceableReason& AlreadyPlaced();
    static const NotPlaceableReason& WrongToy();
    // Raised with the type ending only.
    static const NotPlaceableReason& IsBreeding();
    static const NotPlaceableReason& NotConnectedToEntrance();
    static const NotPlaceableReason& GroundTerrainNeeded();
    static const NotPlaceableReason& WaterTerrainNeeded();
    static const NotPlaceableReason& NotEnoughFuel();
    // The fifteen, in declaration order.
    static const std::vector<NotPlaceableReason>& All();

    static constexpr std::string_view KeyPrefix = "not_placable_reason_scrollingmessage_";

    // A fresh reason: this reason's key followed by "_" and the enclosure type in lower case, so each
    // enclosure type gets its own text.
    NotPlaceableReason ForEnclosureType(std::string_view enclosureType) const;

    friend bool operator==(const NotPlaceableReason& a, const NotPlaceableReason& b) {
        return a._display == b._display;
    }

private:
    std::shared_ptr<const std::string> _display;
};

// The enclosure container's reading of its own check: it can host an entity whose check raised no
// reason or only PlaceOccupied; when the entrance connection may be ignored, also only
// NotConnectedToEntrance, or exactly that and PlaceOccupied. Reasons compare by identity.
bool ReasonsAllowHosting(const std::vector<NotPlaceableReason>& reasons, bool ignoreEntranceConnection);

} // namespace mirelon::world
