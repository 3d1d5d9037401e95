#pragma once

#include "kernel/messages/IMessage.h"
#include "kernel/services/IMessageSubscription.h"

namespace mirelon::kernel {

// Stands between a publication and one subscription: decides how (and whether) the message is
// handed to it, e.g. to log or to marshal the delivery.
class IMessageProxy {
public:
    virtual ~IMessageProxy() = default;
    virtual void Deliver(const IMessage& message, const IMessageSubscription& subscription) = 0;
};

// Hands the message straight to the subscription; what subscriptions without a proxy get.
class DefaultMessageProxy final : public IMessageProxy {
public:
    void Deliver(const IMessage& message, const IMessageSubscription& subscription) override {
        subscription.Deliver(message);
    }
};

} // namespace mirelon::kernel
