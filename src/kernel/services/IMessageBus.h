#pragma once

#include "kernel/messages/MessageBase.h"
#include "kernel/services/MessageSubscriptionToken.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>

namespace mirelon::kernel {

// The in-process publish/subscribe bus. A message reaches the handlers subscribed for exactly the
// type it is published under (the static type at the Publish call), synchronously, in
// subscription order. Main thread only.
class IMessageBus {
public:
    virtual ~IMessageBus() = default;

    // Throws std::invalid_argument "deliveryAction" for an empty handler.
    template <class T>
    [[nodiscard]] MessageSubscriptionToken Subscribe(std::function<void(const T&)> deliveryAction) {
        static_assert(std::is_base_of_v<IMessage, T>, "bus messages derive from IMessage");
        if (!deliveryAction) {
            throw std::invalid_argument("deliveryAction");
        }
        const std::type_info& handlerType = deliveryAction.target_type();
        return AddSubscription(
            typeid(T),
            [action = std::move(deliveryAction)](const IMessage& message) { action(static_cast<const T&>(message)); },
            handlerType);
    }

    // Removes the token's subscription only when it was made for T.
    template <class T>
    void Unsubscribe(MessageSubscriptionToken& subscriptionToken) {
        RemoveSubscription(subscriptionToken, typeid(T));
    }
    void Unsubscribe(MessageSubscriptionToken& subscriptionToken) {
        RemoveSubscription(subscriptionToken, subscriptionToken.MessageType().value_or(typeid(void)));
    }

    // A handler's exception ends the publication and reaches the caller.
    template <class T>
    void Publish(const T& message) {
        static_assert(std::is_base_of_v<IMessage, T>, "bus messages derive from IMessage");
        PublishAs(typeid(T), message);
    }

    // Diagnostic text: per message type its subscription count and the handlers' types.
    virtual std::string GetSubscrtiptionLog() const = 0;

    // A handler as the bus stores it, behind the typed Subscribe.
    using Delivery = std::function<void(const IMessage&)>;

protected:
    virtual MessageSubscriptionToken AddSubscription(std::type_index messageType, Delivery delivery,
                                                     const std::type_info& handlerType) = 0;
    virtual void RemoveSubscription(MessageSubscriptionToken& token, std::type_index messageType) = 0;
    virtual void PublishAs(std::type_index messageType, const IMessage& message) = 0;
};

} // namespace mirelon::kernel
