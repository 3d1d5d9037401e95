#pragma once

#include "kernel/messages/MessageBase.h"

#include <string>
#include <utility>

namespace mirelon::ui {

// A popup has been built and opened.
class PopupOpenedMessage : public kernel::MessageBase {
public:
    PopupOpenedMessage(kernel::SenderRef sender, std::string popupType)
        : MessageBase(std::move(sender)), PopupType(std::move(popupType)) {}
    std::string PopupType;
};

// A popup has been closed; the popup manager still lists it while this is delivered.
class PopupClosedMessage : public kernel::MessageBase {
public:
    PopupClosedMessage(kernel::SenderRef sender, std::string popupType)
        : MessageBase(std::move(sender)), PopupType(std::move(popupType)) {}
    std::string PopupType;
};

} // namespace mirelon::ui
