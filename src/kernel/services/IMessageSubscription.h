#pragma once

#include "kernel/messages/IMessage.h"
#include "kernel/services/TypeName.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <utility>

namespace mirelon::kernel {

// One subscription as the bus and a message proxy see it.
class IMessageSubscription {
public:
    virtual ~IMessageSubscription() = default;
    // Whether the message is of the subscribed type, the target is still there and the filter
    // accepts it.
    virtual bool ShouldAttemptDelivery(const IMessage& message) const = 0;
    // Calls the handler; throws std::invalid_argument "Message is not the correct type" for a
    // message of another type.
    virtual void Deliver(const IMessage& message) const = 0;
    // The name of the type whose object handles the messages.
    virtual std::string GetSubscribersType() const = 0;
    // False once a weakly held target is gone; the bus then drops the subscription.
    virtual bool Alive() const { return true; }
};

namespace detail {

// A message is nearly always an object of the very type it is subscribed under: one type compare
// then, instead of a search of the class hierarchy for every subscriber of every publication.
template <class T> const T* MessageAs(const IMessage& message) {
    if (typeid(message) == typeid(T)) {
        return static_cast<const T*>(&message);
    }
    return dynamic_cast<const T*>(&message);
}

template <class T> const T& CheckedMessage(const IMessage& message) {
    const auto* typed = MessageAs<T>(message);
    if (typed == nullptr) {
        throw std::invalid_argument("Message is not the correct type");
    }
    return *typed;
}

} // namespace detail

// A handler and a filter held for as long as the subscription lasts.
template <class T> class StrongTinyMessageSubscription final : public IMessageSubscription {
public:
    StrongTinyMessageSubscription(std::function<void(const T&)> deliveryAction,
                                  std::function<bool(const T&)> messageFilter,
                                  const std::type_info& subscriberType)
        : _deliveryAction(std::move(deliveryAction)), _messageFilter(std::move(messageFilter)),
          _subscriberType(&subscriberType) {}

    bool ShouldAttemptDelivery(const IMessage& message) const override {
        const auto* typed = detail::MessageAs<T>(message);
        return typed != nullptr && _messageFilter(*typed);
    }
    void Deliver(const IMessage& message) const override {
        _deliveryAction(detail::CheckedMessage<T>(message));
    }
    std::string GetSubscribersType() const override { return TypeName(*_subscriberType); }

private:
    std::function<void(const T&)> _deliveryAction;
    std::function<bool(const T&)> _messageFilter;
    const std::type_info* _subscriberType;
};

// A handler bound to an owner that the subscription does not keep alive: once the owner is gone
// the subscription is skipped, and the bus drops it.
template <class T, class Owner> class WeakTinyMessageSubscription final : public IMessageSubscription {
public:
    WeakTinyMessageSubscription(std::weak_ptr<Owner> owner,
                                std::function<void(Owner&, const T&)> deliveryAction,
                                std::function<bool(const T&)> messageFilter)
        : _owner(std::move(owner)), _deliveryAction(std::move(deliveryAction)),
          _messageFilter(std::move(messageFilter)) {}

    bool ShouldAttemptDelivery(const IMessage& message) const override {
        const auto* typed = detail::MessageAs<T>(message);
        return typed != nullptr && !_owner.expired() && _messageFilter(*typed);
    }
    void Deliver(const IMessage& message) const override {
        const T& typed = detail::CheckedMessage<T>(message);
        // Held for the call, so the owner cannot go away under its own handler.
        if (std::shared_ptr<Owner> owner = _owner.lock()) {
            _deliveryAction(*owner, typed);
        }
    }
    std::string GetSubscribersType() const override { return TypeName(typeid(Owner)); }
    bool Alive() const override { return !_owner.expired(); }

private:
    std::weak_ptr<Owner> _owner;
    std::function<void(Owner&, const T&)> _deliveryAction;
    std::function<bool(const T&)> _messageFilter;
};

} // namespace mirelon::kernel
