#pragma once

#include "world/entities/GameEntityListeners.h"

#include <vector>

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
};

} // namespace mirelon::world
