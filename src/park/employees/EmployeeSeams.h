#pragma once

#include <string>
#include <vector>

namespace mirelon::world {
class GameEntity;
}

namespace mirelon::park {

struct VOEmployeeTeam;

// The hired teams of the own park as the employee manager holds them (the staff area): the very
// team records of the park record, in the manager's order.
class IEmployeeTeams {
public:
    virtual ~IEmployeeTeams() = default;
    virtual const std::vector<VOEmployeeTeam*>& EmployeeTeams() const = 0;
};

// Whether the navigator already holds a request for a window type in its queue (UI area).
class IWindowRequests {
public:
    virtual ~IWindowRequests() = default;
    virtual bool IsWindowRequested(const std::string& windowType) const = 0;
};

// Tells the drag-over handlers which dragged object is the collect-XP pin (input area); a drag
// hands only an opaque pointer to the entities it passes.
class IDraggedPins {
public:
    virtual ~IDraggedPins() = default;
    virtual bool IsCollectXpPin(const void* draggedObject) const = 0;
};

// The waste manager's removal of an item of waste that has been collected (buildings area).
class IWasteCollection {
public:
    virtual ~IWasteCollection() = default;
    virtual void CollectWaste(world::GameEntity& waste) = 0;
};

} // namespace mirelon::park
