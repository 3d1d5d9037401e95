#pragma once

#include "kernel/services/MessageSubscriptionToken.h"

#include <string>

namespace mirelon::kernel {

class IMessageBus;
class ShowPopupMessage;

// Stands in for the popup manager until the UI exists: every popup request becomes a log line
// with its type, title, text and button labels.
class PopupLog {
public:
    explicit PopupLog(IMessageBus& bus);

    static std::string Describe(const ShowPopupMessage& message);

private:
    MessageSubscriptionToken _subscription;
};

} // namespace mirelon::kernel
