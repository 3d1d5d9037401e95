#pragma once

#include "kernel/messages/MessageBase.h"

#include <memory>
#include <utility>

namespace mirelon::park {

class VOPark;

// Messages about one park record; the record is shared with the park holder.
class ParkRecordMessage : public kernel::MessageBase {
public:
    ParkRecordMessage(kernel::SenderRef sender, std::shared_ptr<VOPark> park)
        : MessageBase(std::move(sender)), _park(std::move(park)) {}
    const std::shared_ptr<VOPark>& Park() const { return _park; }
    void Park(std::shared_ptr<VOPark> value) { _park = std::move(value); }

private:
    std::shared_ptr<VOPark> _park;
};

// A park record arrived from a park-switch or foreign-park call.
class ParkReceivedMessage : public ParkRecordMessage {
public:
    using ParkRecordMessage::ParkRecordMessage;
};

// All entities of a park have been spawned; the sender is that park's manager.
class ParkMessage : public ParkRecordMessage {
public:
    using ParkRecordMessage::ParkRecordMessage;
};

// One frame after ParkMessage: the park is complete and the clock may start.
class CompleteParkHandledMessage : public kernel::MessageBase {
public:
    using MessageBase::MessageBase;
};

} // namespace mirelon::park
