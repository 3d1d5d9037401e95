#pragma once

#include "kernel/services/IMessageBus.h"

#include <memory>

namespace mirelon::kernel {

namespace detail {
struct MessageBusState;
}

// Delivers each publication over a snapshot of the type's subscriptions taken when it starts, so
// a handler may publish (delivered depth first), subscribe (the new handler waits for the next
// publication) and unsubscribe. A subscription disposed during a publication is skipped for the
// rest of it: its owner may already be gone. Weak subscriptions whose owner is gone are dropped
// when a publication of their type meets them. A handler that throws is reported once through
// the game log; the publication goes on and the publisher never sees the exception.
class MessageBus : public IMessageBus {
public:
    MessageBus();
    ~MessageBus() override;
    MessageBus(const MessageBus&) = delete;
    MessageBus& operator=(const MessageBus&) = delete;

    std::string GetSubscrtiptionLog() const override;
    std::size_t DeliverPending() override;
    std::size_t PendingAsyncCount() const override;

protected:
    MessageSubscriptionToken AddSubscription(std::type_index messageType,
                                             std::shared_ptr<IMessageSubscription> subscription,
                                             ProxyRef proxy) override;
    void RemoveSubscription(MessageSubscriptionToken& token, std::type_index messageType) override;
    void PublishAs(std::type_index messageType, const IMessage& message) override;
    void EnqueueAsync(std::type_index messageType, std::shared_ptr<const IMessage> message,
                      std::function<void()> callback) override;

private:
    std::shared_ptr<detail::MessageBusState> _state;
};

} // namespace mirelon::kernel
