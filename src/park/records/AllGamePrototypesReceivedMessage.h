/*
 * Lets whoever loads the prototypes hand them to subscribers on the message bus, sharing ownership
 * so that a receiver may keep the records after the message is gone.
 */
#pragma once

#include "kernel/messages/MessageBase.h"
#include "park/records/GetGamePrototypesResponse.h"

#include <memory>

namespace mirelon::park {

// The prototypes arrived, from the server or the device cache.
class AllGamePrototypesReceivedMessage : public kernel::MessageBase {
public:
    AllGamePrototypesReceivedMessage(kernel::SenderRef sender,
                                     std::shared_ptr<GetGamePrototypesResponse> prototypes)
        : MessageBase(std::move(sender)), _prototypes(std::move(prototypes)) {}
    // May be null, since the constructor accepts any pointer; AllParksManager tests it before
    // reading.
    const std::shared_ptr<GetGamePrototypesResponse>& Prototypes() const { return _prototypes; }

private:
    std::shared_ptr<GetGamePrototypesResponse> _prototypes;
};

} // namespace mirelon::park
