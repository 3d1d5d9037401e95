#pragma once

#include "world/entities/GameEntityListeners.h"

#include <vector>

namespace mirelon::kernel {
class IUpdater;
}

namespace mirelon::world {

// One behaviour of a walking entity's job queue.
class IAgentBehaviour {
public:
    virtual ~IAgentBehaviour() = default;
};

// A visitor's main behaviour; its wish bubble is a pin of the visitor, so it also handles pin
// clicks.
class IParkVisitorBehaviour : public IAgentBehaviour, public IPinActionHandler {};

// The job queue of a walking entity, as the entity layer reads it: its behaviours in the order
// they are asked.
class IAgentModule {
public:
    virtual ~IAgentModule() = default;
    virtual std::vector<IAgentBehaviour*> Behaviours() const = 0;

    // A park switch moves the walkers of the park left off the frame updater and those of the
    // park shown onto it, each with its current job dropped. A stand-in walker has neither.
    virtual void CancelCurrentJob() {}
    virtual void JoinUpdater(kernel::IUpdater* /*updater*/) {}
    virtual void LeaveUpdater(kernel::IUpdater* /*updater*/) {}
};

} // namespace mirelon::world
