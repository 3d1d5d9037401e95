#pragma once

#include "kernel/messages/IMessage.h"
#include "kernel/services/IMessageProxy.h"
#include "kernel/services/IMessageSubscription.h"
#include "kernel/services/MessageSubscriptionToken.h"

#include <cstddef>
#include <functional>
#include <memory>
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
//
// Subscription forms: a plain handler; with a filter (a predicate on the message); with a proxy
// that performs the delivery; and weakly held, where the handler is bound to an owner given as a
// weak_ptr and is skipped, then dropped, once the owner is gone. Null handlers, filters and
// proxies throw std::invalid_argument "deliveryAction", "messageFilter", "proxy".
class IMessageBus {
public:
    template <class T> using Handler = std::function<void(const T&)>;
    template <class T> using Filter = std::function<bool(const T&)>;
    template <class T, class Owner>
    using OwnerHandler = std::type_identity_t<std::function<void(Owner&, const T&)>>;
    using ProxyRef = std::shared_ptr<IMessageProxy>;

    virtual ~IMessageBus() = default;

    template <class T> [[nodiscard]] MessageSubscriptionToken Subscribe(Handler<T> deliveryAction) {
        return SubscribeStrong<T>(std::move(deliveryAction), AcceptAll<T>(), nullptr);
    }
    template <class T>
    [[nodiscard]] MessageSubscriptionToken Subscribe(Handler<T> deliveryAction, ProxyRef proxy) {
        return SubscribeStrong<T>(std::move(deliveryAction), AcceptAll<T>(), Required(std::move(proxy)));
    }
    template <class T>
    [[nodiscard]] MessageSubscriptionToken Subscribe(Handler<T> deliveryAction, Filter<T> messageFilter) {
        return SubscribeStrong<T>(std::move(deliveryAction), std::move(messageFilter), nullptr);
    }
    template <class T>
    [[nodiscard]] MessageSubscriptionToken Subscribe(Handler<T> deliveryAction, Filter<T> messageFilter,
                                                     ProxyRef proxy) {
        return SubscribeStrong<T>(std::move(deliveryAction), std::move(messageFilter),
                                  Required(std::move(proxy)));
    }

    // Weakly held: the bus never keeps owner alive; the handler receives the owner while it lives.
    template <class T, class Owner>
    [[nodiscard]] MessageSubscriptionToken Subscribe(std::weak_ptr<Owner> owner,
                                                     OwnerHandler<T, Owner> deliveryAction) {
        return SubscribeWeak<T, Owner>(std::move(owner), std::move(deliveryAction), AcceptAll<T>(), nullptr);
    }
    template <class T, class Owner>
    [[nodiscard]] MessageSubscriptionToken Subscribe(std::weak_ptr<Owner> owner,
                                                     OwnerHandler<T, Owner> deliveryAction, ProxyRef proxy) {
        return SubscribeWeak<T, Owner>(std::move(owner), std::move(deliveryAction), AcceptAll<T>(),
                                       Required(std::move(proxy)));
    }
    template <class T, class Owner>
    [[nodiscard]] MessageSubscriptionToken
    Subscribe(std::weak_ptr<Owner> owner, OwnerHandler<T, Owner> deliveryAction, Filter<T> messageFilter) {
        return SubscribeWeak<T, Owner>(std::move(owner), std::move(deliveryAction), std::move(messageFilter),
                                       nullptr);
    }
    template <class T, class Owner>
    [[nodiscard]] MessageSubscriptionToken Subscribe(std::weak_ptr<Owner> owner,
                                                     OwnerHandler<T, Owner> deliveryAction,
                                                     Filter<T> messageFilter, ProxyRef proxy) {
        return SubscribeWeak<T, Owner>(std::move(owner), std::move(deliveryAction), std::move(messageFilter),
                                       Required(std::move(proxy)));
    }

    // Removes the token's subscription only when it was made for T.
    template <class T> void Unsubscribe(MessageSubscriptionToken& subscriptionToken) {
        RemoveSubscription(subscriptionToken, typeid(T));
    }
    void Unsubscribe(MessageSubscriptionToken& subscriptionToken) {
        RemoveSubscription(subscriptionToken, subscriptionToken.MessageType().value_or(typeid(void)));
    }

    // A handler's exception never reaches the caller: the bus writes it once to the game log (as
    // an error) and goes on with the other subscribers.
    template <class T> void Publish(const T& message) {
        static_assert(std::is_base_of_v<IMessage, T>, "bus messages derive from IMessage");
        PublishAs(typeid(T), message);
    }

    // Returns at once; a copy of the message is published under T by the next DeliverPending, and
    // callback (if any) runs when that publication has finished. A handler's exception is handled
    // as for Publish, and the callback still runs.
    template <class T> void PublishAsync(const T& message, std::function<void()> callback = {}) {
        static_assert(std::is_base_of_v<IMessage, T>, "bus messages derive from IMessage");
        static_assert(std::is_copy_constructible_v<T>, "an asynchronous message is kept as a copy");
        EnqueueAsync(typeid(T), std::make_shared<const T>(message), std::move(callback));
    }
    // Publishes the messages queued by PublishAsync before this call, oldest first; messages
    // queued meanwhile wait for the next call. The frame owner calls it once a frame. Answers how
    // many were published.
    virtual std::size_t DeliverPending() = 0;
    virtual std::size_t PendingAsyncCount() const = 0;

    // Diagnostic text: per message type its subscription count and the handlers' types.
    virtual std::string GetSubscrtiptionLog() const = 0;

protected:
    // proxy null: the subscription is delivered to directly.
    virtual MessageSubscriptionToken AddSubscription(std::type_index messageType,
                                                     std::shared_ptr<IMessageSubscription> subscription,
                                                     ProxyRef proxy) = 0;
    virtual void RemoveSubscription(MessageSubscriptionToken& token, std::type_index messageType) = 0;
    virtual void PublishAs(std::type_index messageType, const IMessage& message) = 0;
    virtual void EnqueueAsync(std::type_index messageType, std::shared_ptr<const IMessage> message,
                              std::function<void()> callback) = 0;

private:
    template <class T> static Filter<T> AcceptAll() {
        return [](const T&) { return true; };
    }
    static ProxyRef Required(ProxyRef proxy) {
        if (!proxy) {
            throw std::invalid_argument("proxy");
        }
        return proxy;
    }

    template <class T>
    MessageSubscriptionToken SubscribeStrong(Handler<T> deliveryAction, Filter<T> messageFilter,
                                             ProxyRef proxy) {
        static_assert(std::is_base_of_v<IMessage, T>, "bus messages derive from IMessage");
        if (!deliveryAction) {
            throw std::invalid_argument("deliveryAction");
        }
        if (!messageFilter) {
            throw std::invalid_argument("messageFilter");
        }
        const std::type_info& handlerType = deliveryAction.target_type();
        return AddSubscription(typeid(T),
                               std::make_shared<StrongTinyMessageSubscription<T>>(
                                   std::move(deliveryAction), std::move(messageFilter), handlerType),
                               std::move(proxy));
    }

    template <class T, class Owner>
    MessageSubscriptionToken SubscribeWeak(std::weak_ptr<Owner> owner,
                                           std::function<void(Owner&, const T&)> deliveryAction,
                                           Filter<T> messageFilter, ProxyRef proxy) {
        static_assert(std::is_base_of_v<IMessage, T>, "bus messages derive from IMessage");
        // An owner that is already gone leaves no handler target.
        if (!deliveryAction || owner.expired()) {
            throw std::invalid_argument("deliveryAction");
        }
        if (!messageFilter) {
            throw std::invalid_argument("messageFilter");
        }
        return AddSubscription(typeid(T),
                               std::make_shared<WeakTinyMessageSubscription<T, Owner>>(
                                   std::move(owner), std::move(deliveryAction), std::move(messageFilter)),
                               std::move(proxy));
    }
};

} // namespace mirelon::kernel
