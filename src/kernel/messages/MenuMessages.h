#pragma once

#include "kernel/messages/MessageBase.h"

#include <cstdint>
#include <utility>

namespace mirelon::kernel {

enum class MenuAction : std::int32_t { Open = 0, Close = 1 };

// Opens or closes the bottom menu. Declared here because the input layer's panels close it too.
class ToggleMenuMessage : public MessageBase {
public:
    ToggleMenuMessage(SenderRef sender, MenuAction action) : MessageBase(std::move(sender)), Action(action) {}

    MenuAction Action;
};

} // namespace mirelon::kernel
