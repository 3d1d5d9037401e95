#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace mirelon::park {

enum class ParkType : std::int32_t;
class VOPark;

// Every park record of the player that the client knows, in the order they arrived, and the park
// the player is in. Records are shared with whoever received them.
class VOParkHolder {
public:
    const std::vector<std::shared_ptr<VOPark>>& AllParksData() const { return _allParksData; }

    // Appends the record unless that same record object is already held.
    void AddVOPark(std::shared_ptr<VOPark> park);
    // The first record of the type; the first record of all when none has it; null when empty.
    std::shared_ptr<VOPark> GetVOPark(ParkType type) const;
    bool HasVOPark(std::string_view templateId) const;
    // A null park changes nothing; otherwise GetVOPark(type) is removed and the park appended.
    void ReplaceVOPark(ParkType type, std::shared_ptr<VOPark> park);
    // ReplaceVOPark under the current park's type (main without one); the current park stays.
    void ReplaceCurrentVOPark(std::shared_ptr<VOPark> park);

    // Empties the list of all parks; the current park stays.
    void ClearAllParks() { _allParksData.clear(); }

    void SetCurrentVoPark(std::shared_ptr<VOPark> park) { _currentPark = std::move(park); }
    const std::shared_ptr<VOPark>& GetCurrentVoPark() const { return _currentPark; }

private:
    std::vector<std::shared_ptr<VOPark>> _allParksData;
    std::shared_ptr<VOPark> _currentPark;
};

} // namespace mirelon::park
