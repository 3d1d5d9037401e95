#pragma once

#include "kernel/messages/MessageBase.h"

#include <string>
#include <utility>

namespace mirelon::server {

// The answer to a new login name and password, for the profile popup.
class SetLoginPasswordResultMessage : public kernel::MessageBase {
public:
    SetLoginPasswordResultMessage(kernel::SenderRef sender, bool success, std::string text)
        : MessageBase(std::move(sender)), _success(success), _text(std::move(text)) {}
    bool Success() const { return _success; }
    const std::string& Text() const { return _text; }

private:
    bool _success;
    std::string _text;
};

} // namespace mirelon::server
