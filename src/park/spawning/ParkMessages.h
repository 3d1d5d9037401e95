#pragma once

#include "kernel/messages/MessageBase.h"

#include <memory>
#include <utility>

namespace mirelon::park {

class VOPark;

// A loaded park's entities are spawned.
class ParkMessage : public kernel::MessageBase {
public:
    ParkMessage(kernel::SenderRef sender, std::shared_ptr<VOPark> park)
        : MessageBase(std::move(sender)), _park(std::move(park)) {}
    const std::shared_ptr<VOPark>& Park() const { return _park; }

private:
    std::shared_ptr<VOPark> _park;
};

// Follows ParkMessage one frame later, once the load's callback has run.
class CompleteParkHandledMessage : public kernel::MessageBase {
public:
    using MessageBase::MessageBase;
};

} // namespace mirelon::park
