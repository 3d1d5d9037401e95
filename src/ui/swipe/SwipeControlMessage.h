#pragma once

#include "kernel/messages/MessageBase.h"

#include <string>
#include <utility>

namespace mirelon::ui {

// Switches every swipe list's input off ("block") or back to the topmost window's ("release").
class SwipeControlMessage : public kernel::MessageBase {
public:
    static constexpr const char* BLOCK_SWIPECONTROLS = "block";
    static constexpr const char* RELEASE_SWIPECONTROLS = "release";

    SwipeControlMessage(kernel::SenderRef sender, std::string type)
        : MessageBase(std::move(sender)), _type(std::move(type)) {}
    const std::string& Type() const { return _type; }

private:
    std::string _type;
};

} // namespace mirelon::ui
