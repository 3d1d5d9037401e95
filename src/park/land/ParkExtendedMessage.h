#pragma once

#include "kernel/messages/MessageBase.h"
#include "kernel/values/MongoId.h"

#include <memory>

namespace mirelon::park {

class IPark;

// An extension of the park is open: bought, granted by a task or announced by another sender.
class ParkExtendedMessage : public kernel::MessageBase {
public:
    ParkExtendedMessage(kernel::SenderRef sender, std::shared_ptr<IPark> park, kernel::MongoId extensionId)
        : MessageBase(std::move(sender)), _park(std::move(park)), _extensionId(std::move(extensionId)) {}

    // May be null.
    const std::shared_ptr<IPark>& Park() const { return _park; }
    const kernel::MongoId& ExtensionId() const { return _extensionId; }

private:
    std::shared_ptr<IPark> _park;
    kernel::MongoId _extensionId;
};

} // namespace mirelon::park
