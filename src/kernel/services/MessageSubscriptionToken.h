#pragma once

#include <memory>
#include <optional>
#include <typeindex>

namespace mirelon::kernel {

namespace detail {
struct MessageBusState;
struct MessageSubscription;
} // namespace detail

// A subscription on the bus. Disposing it, or destroying it, unsubscribes; a subscriber that
// keeps its tokens as members can therefore never be called after it is gone. Move-only: a token
// is the subscription. Disposing after the bus is gone does nothing.
class MessageSubscriptionToken {
public:
    MessageSubscriptionToken() = default;
    MessageSubscriptionToken(std::weak_ptr<detail::MessageBusState> bus, std::type_index messageType,
                             std::weak_ptr<detail::MessageSubscription> subscription);
    MessageSubscriptionToken(MessageSubscriptionToken&& other) noexcept;
    MessageSubscriptionToken& operator=(MessageSubscriptionToken&& other) noexcept;
    MessageSubscriptionToken(const MessageSubscriptionToken&) = delete;
    MessageSubscriptionToken& operator=(const MessageSubscriptionToken&) = delete;
    ~MessageSubscriptionToken();

    void Dispose();
    // Whether this token still holds a subscription (false when empty, disposed or unsubscribed).
    bool Active() const;
    // The message type subscribed for; empty for an empty token.
    std::optional<std::type_index> MessageType() const { return _messageType; }

private:
    friend class MessageBus;

    std::weak_ptr<detail::MessageBusState> _bus;
    std::optional<std::type_index> _messageType;
    std::weak_ptr<detail::MessageSubscription> _subscription;
};

} // namespace mirelon::kernel
