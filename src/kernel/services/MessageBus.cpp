#include "kernel/services/MessageBus.h"

#include "kernel/services/TypeName.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace mirelon::kernel {

namespace detail {

struct MessageSubscription {
    IMessageBus::Delivery delivery;
    const std::type_info* handlerType;
    bool alive = true;
};

struct MessageBusState {
    using List = std::vector<std::shared_ptr<MessageSubscription>>;
    // A type's list is created on its first subscription and kept, even when it becomes empty.
    std::unordered_map<std::type_index, List> subscriptions;
    std::vector<std::type_index> order;

    void Remove(std::type_index messageType, const std::shared_ptr<MessageSubscription>& subscription) {
        auto it = subscriptions.find(messageType);
        if (it == subscriptions.end()) {
            return;
        }
        std::erase(it->second, subscription);
    }
};

} // namespace detail

MessageSubscriptionToken::MessageSubscriptionToken(std::weak_ptr<detail::MessageBusState> bus, std::type_index messageType,
                                                   std::weak_ptr<detail::MessageSubscription> subscription)
    : _bus(std::move(bus)), _messageType(messageType), _subscription(std::move(subscription)) {}

MessageSubscriptionToken::MessageSubscriptionToken(MessageSubscriptionToken&& other) noexcept
    : _bus(std::exchange(other._bus, {})),
      _messageType(std::exchange(other._messageType, std::nullopt)),
      _subscription(std::exchange(other._subscription, {})) {}

MessageSubscriptionToken& MessageSubscriptionToken::operator=(MessageSubscriptionToken&& other) noexcept {
    if (this != &other) {
        Dispose();
        _bus = std::exchange(other._bus, {});
        _messageType = std::exchange(other._messageType, std::nullopt);
        _subscription = std::exchange(other._subscription, {});
    }
    return *this;
}

MessageSubscriptionToken::~MessageSubscriptionToken() { Dispose(); }

void MessageSubscriptionToken::Dispose() {
    auto subscription = std::exchange(_subscription, {}).lock();
    auto bus = std::exchange(_bus, {}).lock();
    if (!subscription) {
        return;
    }
    // Marked dead first: a publication already under way holds it in its snapshot.
    subscription->alive = false;
    if (bus && _messageType) {
        bus->Remove(*_messageType, subscription);
    }
}

bool MessageSubscriptionToken::Active() const {
    auto subscription = _subscription.lock();
    return subscription && subscription->alive && !_bus.expired();
}

MessageBus::MessageBus() : _state(std::make_shared<detail::MessageBusState>()) {}

MessageBus::~MessageBus() = default;

MessageSubscriptionToken MessageBus::AddSubscription(std::type_index messageType, Delivery delivery,
                                                     const std::type_info& handlerType) {
    auto [it, inserted] = _state->subscriptions.try_emplace(messageType);
    if (inserted) {
        _state->order.push_back(messageType);
    }
    auto subscription = std::make_shared<detail::MessageSubscription>(
        detail::MessageSubscription{std::move(delivery), &handlerType, true});
    it->second.push_back(subscription);
    return MessageSubscriptionToken(_state, messageType, subscription);
}

void MessageBus::RemoveSubscription(MessageSubscriptionToken& token, std::type_index messageType) {
    if (!token._messageType) {
        platform::EngineLog::Error("[Messagebus] subscriptionToken");
        return;
    }
    if (token._bus.lock() != _state || token._messageType != messageType) {
        return;
    }
    token.Dispose();
}

void MessageBus::PublishAs(std::type_index messageType, const IMessage& message) {
    auto it = _state->subscriptions.find(messageType);
    if (it == _state->subscriptions.end() || it->second.empty()) {
        return;
    }
    const detail::MessageBusState::List snapshot = it->second;
    for (const auto& subscription : snapshot) {
        if (subscription->alive) {
            subscription->delivery(message);
        }
    }
}

std::string MessageBus::GetSubscrtiptionLog() const {
    std::string log;
    for (const auto& type : _state->order) {
        const auto& list = _state->subscriptions.at(type);
        log += TypeName(type) + ": " + std::to_string(list.size()) + "\n";
        for (const auto& subscription : list) {
            log += "\t" + TypeName(*subscription->handlerType) + "\n";
        }
    }
    return log;
}

} // namespace mirelon::kernel
