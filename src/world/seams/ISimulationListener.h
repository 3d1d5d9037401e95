#pragma once

namespace mirelon::world {

// What the park simulator's simulation command fills for its listeners; the park model defines
// it, and the entity layer only passes it on.
class ParkState;

// A module or service that takes part in the park simulator's ticks. The entity layer only finds
// such modules on the module list, to deregister them when their entity is disposed.
class ISimulationListener {
public:
    virtual ~ISimulationListener() = default;
    // Once per simulation tick, after the simulation command has filled the state.
    virtual void AdvanceSimulation(ParkState& state) = 0;
    // Once per game tick.
    virtual void UpdateSimulation() = 0;
};

// The part of the park simulator the entity layer calls. The simulator registers itself under
// this interface in the service container.
class IParkSimulator {
public:
    virtual ~IParkSimulator() = default;
    // Queued: the removal takes effect at the simulator's next update. A second call is harmless.
    virtual void DeregisterSimulationListener(ISimulationListener& listener) = 0;
};

} // namespace mirelon::world
