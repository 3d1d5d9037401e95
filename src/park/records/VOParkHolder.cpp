/*
 * Keeps a flat, ordered list of shared park records and searches it linearly, by object identity
 * when adding, by type or template id when looking up. Replacing is a lookup, an erase and an
 * append, so the new record goes to the back instead of taking the old one's place, and the order
 * in which GetVOPark searches changes.
 */
#include "park/records/VOParkHolder.h"

#include "park/records/ParkType.h"
#include "park/records/VOPark.h"

#include <algorithm>

namespace mirelon::park {

void VOParkHolder::AddVOPark(std::shared_ptr<VOPark> park) {
    if (std::find(_allParksData.begin(), _allParksData.end(), park) == _allParksData.end()) {
        _allParksData.push_back(std::move(park));
    }
}

std::shared_ptr<VOPark> VOParkHolder::GetVOPark(ParkType type) const {
    for (const auto& park : _allParksData) {
        if (park != nullptr && park->ParkType == type) {
            return park;
        }
    }
    return _allParksData.empty() ? nullptr : _allParksData.front();
}

bool VOParkHolder::HasVOPark(std::string_view templateId) const {
    return std::any_of(_allParksData.begin(), _allParksData.end(), [&](const std::shared_ptr<VOPark>& park) {
        return park != nullptr && park->TemplateId() == templateId;
    });
}

void VOParkHolder::ReplaceVOPark(ParkType type, std::shared_ptr<VOPark> park) {
    if (park == nullptr) {
        return;
    }
    const std::shared_ptr<VOPark> old = GetVOPark(type);
    // GetVOPark returns either null or a pointer held in the list, so the find below cannot yield
    // end(), which erase does not accept.
    if (old != nullptr) {
        _allParksData.erase(std::find(_allParksData.begin(), _allParksData.end(), old));
    }
    _allParksData.push_back(std::move(park));
}

void VOParkHolder::ReplaceCurrentVOPark(std::shared_ptr<VOPark> park) {
    ReplaceVOPark(_currentPark != nullptr ? _currentPark->ParkType : ParkType::main, std::move(park));
}

} // namespace mirelon::park
