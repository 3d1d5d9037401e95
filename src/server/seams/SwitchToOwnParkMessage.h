#pragma once

#include "kernel/messages/MessageBase.h"

namespace mirelon::server {

// The player goes back to the own park from another player's (published by the friends
// subsystem).
class SwitchToOwnParkMessage : public kernel::MessageBase {
public:
    using MessageBase::MessageBase;
};

} // namespace mirelon::server
