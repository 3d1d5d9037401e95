#pragma once

#include "kernel/messages/MessageBase.h"

#include <utility>

namespace mirelon::ui {

// The park camera asks the open menu to frame its owner again after a zoom.
class ReFocusContextMenuMessage : public kernel::MessageBase {
public:
    ReFocusContextMenuMessage(kernel::SenderRef sender, bool tween)
        : MessageBase(std::move(sender)), Tween(tween) {}
    bool Tween;
};

} // namespace mirelon::ui
