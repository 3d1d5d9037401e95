#pragma once

#include "kernel/messages/NotificationConfig.h"

namespace mirelon::server {

// The UI framework's part of a popup view: its own handling of arriving data and its closing.
class INotificationBase {
public:
    virtual ~INotificationBase() = default;
    virtual void ProcessData(const kernel::INotificationData& data) = 0;
    virtual void Close() = 0;
};

} // namespace mirelon::server
