#pragma once

#include "kernel/messages/MessageBase.h"

namespace mirelon::server {

// The player switches to another player's park (published by the friends subsystem); the command
// batch sends its queue on it.
class SwitchToOtherUserParkMessage : public kernel::MessageBase {
public:
    using MessageBase::MessageBase;
};

} // namespace mirelon::server
