#pragma once

#include "kernel/messages/MessageBase.h"
#include "park/simulation/ParkState.h"

#include <memory>
#include <utility>

namespace mirelon::park {

// Each 1 s update tick.
class UpdateTickMessage : public kernel::MessageBase {
public:
    using MessageBase::MessageBase;
};

// Each 3 s game tick, after every listener's UpdateSimulation.
class GameTickMessage : public kernel::MessageBase {
public:
    using MessageBase::MessageBase;
};

// At the start of a simulation tick of the own park.
class PreSimTickMessage : public kernel::MessageBase {
public:
    using MessageBase::MessageBase;
};

// At the end of a simulation tick of the own park, with the state the command has just filled.
class SimTickMessage : public kernel::MessageBase {
public:
    SimTickMessage(kernel::SenderRef sender, std::shared_ptr<ParkState> state)
        : MessageBase(std::move(sender)), _state(std::move(state)) {}
    ParkState& State() const { return *_state; }

private:
    std::shared_ptr<ParkState> _state;
};

} // namespace mirelon::park
