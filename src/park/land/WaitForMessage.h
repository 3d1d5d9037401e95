#pragma once

#include "kernel/messages/MessageBase.h"

#include <functional>
#include <string>
#include <utility>

namespace mirelon::park {

// A task reward popup has closed; Info is the id of an extension one of its rewards unlocked.
// Declared here, below the task system that publishes it, so the extension signs can wait for it.
class WaitForMessage : public kernel::MessageBase {
public:
    WaitForMessage(kernel::SenderRef sender, std::string info, std::function<void()> callback = {})
        : MessageBase(std::move(sender)), _info(std::move(info)), _callback(std::move(callback)) {}

    const std::string& Info() const { return _info; }
    const std::function<void()>& Callback() const { return _callback; }

private:
    std::string _info;
    std::function<void()> _callback;
};

} // namespace mirelon::park
