#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace mirelon::world {

// Why a cell may not take an entity. The placement modes show Display as a localisation key.
class NotPlaceableReason {
public:
    explicit NotPlaceableReason(std::string display) : _display(std::move(display)) {}

    const std::string& Display() const { return _display; }

    static NotPlaceableReason PlaceOccupied() {
        return NotPlaceableReason("not_placable_reason_scrollingmessage_place_occupied");
    }
    static NotPlaceableReason NoEnclosure() {
        return NotPlaceableReason("not_placable_reason_scrollingmessage_no_enclosure");
    }
    static NotPlaceableReason IsBreeding() {
        return NotPlaceableReason("not_placable_reason_scrollingmessage_is_breeding");
    }

    // This reason's key followed by "_" and the enclosure type in lower case, so each enclosure
    // type gets its own text.
    NotPlaceableReason ForEnclosureType(std::string_view enclosureType) const {
        std::string display = _display + "_";
        for (const char c : enclosureType) {
            display += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        }
        return NotPlaceableReason(std::move(display));
    }

    friend bool operator==(const NotPlaceableReason& a, const NotPlaceableReason& b) {
        return a._display == b._display;
    }

private:
    std::string _display;
};

} // namespace mirelon::world
