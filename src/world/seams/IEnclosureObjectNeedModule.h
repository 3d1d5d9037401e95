#pragma once

namespace mirelon::world {

// A need-serving enclosure object (water hole, trough, toy) as the entity layer calls it.
class IEnclosureObjectNeedModule {
public:
    virtual ~IEnclosureObjectNeedModule() = default;
    virtual void ValidateCharges() = 0;
    // Re-evaluates the object's need and XP pins.
    virtual void UpdatePins() = 0;
};

} // namespace mirelon::world
