#pragma once

#include <memory>

namespace mirelon::kernel {

class IMessage {
public:
    virtual ~IMessage() = default;
    // The sending object, or nullptr once it is gone.
    virtual std::shared_ptr<const void> Sender() const = 0;
};

} // namespace mirelon::kernel
