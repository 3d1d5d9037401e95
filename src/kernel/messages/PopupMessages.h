#pragma once

#include "kernel/messages/MessageBase.h"
#include "kernel/messages/NotificationConfig.h"

#include <memory>
#include <string>
#include <utility>

namespace mirelon::kernel {

// How a popup request is queued.
struct ShowPopupOptions {
    float Delay = 0.0f; // seconds before the popup is shown
    // False: the request is dropped when a popup of the same class is waiting or open first.
    bool DoublicatsOfTypeAllowed = true;
    bool ForceOpen = false;
};

// Asks the popup manager to show a popup of class `type` with `data`.
class ShowPopupMessage : public MessageBase {
public:
    ShowPopupMessage(SenderRef sender, std::string type, std::shared_ptr<INotificationData> data,
                     ShowPopupOptions options = {})
        : MessageBase(std::move(sender)), _type(std::move(type)), _data(std::move(data)),
          _delay(options.Delay), _doublicatsOfTypeAllowed(options.DoublicatsOfTypeAllowed),
          _forceOpen(options.ForceOpen) {}
    const std::string& Type() const { return _type; }
    const std::shared_ptr<INotificationData>& Data() const { return _data; }
    float Delay() const { return _delay; }
    bool DoublicatsOfTypeAllowed() const { return _doublicatsOfTypeAllowed; }
    bool ForceOpen() const { return _forceOpen; }

private:
    std::string _type;
    std::shared_ptr<INotificationData> _data;
    float _delay;
    bool _doublicatsOfTypeAllowed;
    bool _forceOpen;
};

// Every open popup closes itself.
class CloseCurrentPopupMessage : public MessageBase {
public:
    using MessageBase::MessageBase;
};

} // namespace mirelon::kernel
