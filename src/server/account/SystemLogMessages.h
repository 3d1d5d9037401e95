#pragma once

#include "kernel/messages/MessageBase.h"

namespace mirelon::server {

// A new log list is in the log service.
class SystemLogReceivedMessage : public kernel::MessageBase {
public:
    using MessageBase::MessageBase;
};

} // namespace mirelon::server
