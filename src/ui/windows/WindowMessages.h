#pragma once

#include "kernel/messages/MessageBase.h"
#include "kernel/messages/Navigate.h"
#include "kernel/messages/WindowMessages.h"

#include <string>
#include <utility>

namespace mirelon::ui {

// The navigator opened a window (by show or by reopening one from the history). The type lives
// in the kernel: the placement modes below this layer hear it too.
using kernel::WindowOpenedMessage;

// The navigator closed a window on a close request. Windows that a show replaced close without it.
class WindowClosedMessage : public kernel::MessageBase {
public:
    WindowClosedMessage(kernel::SenderRef sender, std::string windowType)
        : MessageBase(std::move(sender)), _windowType(std::move(windowType)) {}
    const std::string& WindowType() const { return _windowType; }

private:
    std::string _windowType;
};

// Nothing publishes or handles it: the navigator switches its overlays itself.
class ToggleOverlayMessage : public kernel::MessageBase {
public:
    ToggleOverlayMessage(kernel::SenderRef sender, kernel::WindowMode modalityMode)
        : MessageBase(std::move(sender)), _modalityMode(modalityMode) {}
    kernel::WindowMode ModalityMode() const { return _modalityMode; }

private:
    kernel::WindowMode _modalityMode;
};

} // namespace mirelon::ui
