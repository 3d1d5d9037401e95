#pragma once

#include "kernel/messages/MessageBase.h"
#include "park/spawning/ParkMessages.h"

#include <memory>
#include <utility>

namespace mirelon::park {

class VOPark;

// A park record arrived from a park-switch or foreign-park call. ParkMessage (the park's entities
// are spawned) and CompleteParkHandledMessage (one frame later) come with the spawner.
class ParkReceivedMessage : public kernel::MessageBase {
public:
    ParkReceivedMessage(kernel::SenderRef sender, std::shared_ptr<VOPark> park)
        : MessageBase(std::move(sender)), _park(std::move(park)) {}
    const std::shared_ptr<VOPark>& Park() const { return _park; }
    void Park(std::shared_ptr<VOPark> value) { _park = std::move(value); }

private:
    std::shared_ptr<VOPark> _park;
};

} // namespace mirelon::park
