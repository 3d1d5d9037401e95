#pragma once

#include "kernel/messages/MessageBase.h"
#include "kernel/messages/TerminateError.h"

#include <optional>
#include <utility>

namespace mirelon::kernel {

// A fatal condition. The scene root alone decides what follows: an error popup with a reload, a
// maintenance or unavailability notice, a support link or an immediate reload.
class TerminateGameMessage : public MessageBase {
public:
    TerminateGameMessage(SenderRef sender, TerminateError errorType,
                         std::optional<WebErrorInfo> error = std::nullopt)
        : MessageBase(std::move(sender)), _errorType(errorType), _error(std::move(error)) {}
    TerminateError ErrorType() const { return _errorType; }
    const std::optional<WebErrorInfo>& Error() const { return _error; }

private:
    TerminateError _errorType;
    std::optional<WebErrorInfo> _error;
};

} // namespace mirelon::kernel
