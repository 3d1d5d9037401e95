#pragma once

#include "kernel/messages/MessageBase.h"

namespace mirelon::server {

// The active events were rebuilt from a server answer.
class EventsChangedMessage : public kernel::MessageBase {
public:
    using MessageBase::MessageBase;
};

// Asks the running decoration event's HUD button to open its window.
class OpenDecoEventWindowMessage : public kernel::MessageBase {
public:
    using MessageBase::MessageBase;
};

} // namespace mirelon::server
