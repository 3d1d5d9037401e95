#include "kernel/services/MessageBus.h"

#include "kernel/services/Logger.h"
#include "kernel/services/TypeName.h"
#include "platform/core/Log.h"
#include "platform/core/MarkedList.h"
#include "platform/loop/GuardedCall.h"

#include <algorithm>
#include <deque>
#include <exception>
#include <unordered_map>
#include <vector>

namespace mirelon::kernel {

namespace detail {

struct MessageSubscription {
    std::shared_ptr<IMessageSubscription> subscription;
    std::shared_ptr<IMessageProxy> proxy; // null: delivered directly
    bool alive = true;
};

struct AsyncPublication {
    std::type_index messageType;
    std::shared_ptr<const IMessage> message;
    std::function<void()> callback;
};

struct MessageBusState {
    using List = platform::MarkedList<MessageSubscription>;
    // A type's list is created on its first subscription and kept, even when it becomes empty.
    std::unordered_map<std::type_index, List> subscriptions;
    std::vector<std::type_index> order;
    std::deque<AsyncPublication> pending;
    bool reportingFailure = false; // a subscriber's failure is being written to the game log

    void Remove(std::type_index messageType, MessageSubscription& subscription) {
        auto it = subscriptions.find(messageType);
        if (it == subscriptions.end()) {
            subscription.alive = false;
            return;
        }
        it->second.Remove(subscription);
    }
};

} // namespace detail

namespace {

// A subscriber's failure is the subscriber's: the publisher and the other subscribers go on. It
// is written once to the game log (an error line, so the player is offered the reload). A failure
// raised while one is being reported, such as in a handler of the error popup that report
// publishes, goes to the engine log only, so reporting can never feed itself.
void ReportSubscriberFailure(detail::MessageBusState& state, std::type_index messageType,
                             const IMessageSubscription& subscription, const std::exception_ptr& error) {
    const std::string text = "[Messagebus] A subscriber of " + TypeName(messageType) + " (" +
                             subscription.GetSubscribersType() +
                             ") threw: " + platform::DescribeException(error);
    if (state.reportingFailure) {
        platform::EngineLog::Error(text);
        return;
    }
    state.reportingFailure = true;
    try {
        Logger::Log(text, LogLevel::Error);
    } catch (...) {
        platform::EngineLog::Error(text);
    }
    state.reportingFailure = false;
}

} // namespace

MessageSubscriptionToken::MessageSubscriptionToken(std::weak_ptr<detail::MessageBusState> bus,
                                                   std::type_index messageType,
                                                   std::weak_ptr<detail::MessageSubscription> subscription)
    : _bus(std::move(bus)), _messageType(messageType), _subscription(std::move(subscription)) {}

MessageSubscriptionToken::MessageSubscriptionToken(MessageSubscriptionToken&& other) noexcept
    : _bus(std::exchange(other._bus, {})), _messageType(std::exchange(other._messageType, std::nullopt)),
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

MessageSubscriptionToken::~MessageSubscriptionToken() {
    Dispose();
}

void MessageSubscriptionToken::Dispose() {
    auto subscription = std::exchange(_subscription, {}).lock();
    auto bus = std::exchange(_bus, {}).lock();
    if (!subscription) {
        return;
    }
    // Only marked while a publication may hold it in its snapshot; the list sweeps it later.
    if (bus && _messageType) {
        bus->Remove(*_messageType, *subscription);
    } else {
        subscription->alive = false;
    }
}

bool MessageSubscriptionToken::Active() const {
    auto subscription = _subscription.lock();
    return subscription && subscription->alive && !_bus.expired();
}

MessageBus::MessageBus() : _state(std::make_shared<detail::MessageBusState>()) {}

MessageBus::~MessageBus() = default;

MessageSubscriptionToken MessageBus::AddSubscription(std::type_index messageType,
                                                     std::shared_ptr<IMessageSubscription> subscription,
                                                     ProxyRef proxy) {
    if (!subscription) {
        throw std::invalid_argument("subscription");
    }
    auto [it, inserted] = _state->subscriptions.try_emplace(messageType);
    if (inserted) {
        _state->order.push_back(messageType);
    }
    auto record = std::make_shared<detail::MessageSubscription>(
        detail::MessageSubscription{std::move(subscription), std::move(proxy), true});
    it->second.Add(record);
    return MessageSubscriptionToken(_state, messageType, record);
}

void MessageBus::RemoveSubscription(MessageSubscriptionToken& token, std::type_index messageType) {
    if (!token._messageType) {
        Logger::Log("[Messagebus] subscriptionToken", LogLevel::Error);
        return;
    }
    if (token._bus.lock() != _state || token._messageType != messageType) {
        return;
    }
    token.Dispose();
}

void MessageBus::PublishAs(std::type_index messageType, const IMessage& message) {
    // Held for the publication: a handler may let the bus go.
    const std::shared_ptr<detail::MessageBusState> state = _state;
    auto it = state->subscriptions.find(messageType);
    if (it == state->subscriptions.end() || it->second.Empty()) {
        return;
    }
    // The list stays where it is when handlers subscribe to other types meanwhile (map nodes do
    // not move), and its pass sees the subscriptions made before the publication.
    detail::MessageBusState::List& list = it->second;
    list.ForEachLive([&](detail::MessageSubscription& record) {
        const IMessageSubscription& subscription = *record.subscription;
        if (!subscription.Alive()) {
            list.Remove(record);
            return;
        }
        if (!subscription.ShouldAttemptDelivery(message)) {
            return;
        }
        try {
            if (record.proxy) {
                record.proxy->Deliver(message, subscription);
            } else {
                subscription.Deliver(message);
            }
        } catch (...) {
            ReportSubscriberFailure(*state, messageType, subscription, std::current_exception());
        }
    });
}

void MessageBus::EnqueueAsync(std::type_index messageType, std::shared_ptr<const IMessage> message,
                              std::function<void()> callback) {
    _state->pending.push_back(detail::AsyncPublication{messageType, std::move(message), std::move(callback)});
}

std::size_t MessageBus::DeliverPending() {
    // Only what was queued before this call: a handler that publishes asynchronously again must
    // not keep this loop going.
    std::deque<detail::AsyncPublication> due;
    due.swap(_state->pending);
    std::size_t published = 0;
    while (!due.empty()) {
        detail::AsyncPublication publication = std::move(due.front());
        due.pop_front();
        try {
            PublishAs(publication.messageType, *publication.message);
        } catch (const std::exception& e) {
            platform::EngineLog::Error("[Messagebus] PublishAsync of " + TypeName(publication.messageType) +
                                       " failed: " + e.what());
        }
        ++published;
        if (publication.callback) {
            try {
                publication.callback();
            } catch (const std::exception& e) {
                platform::EngineLog::Error("[Messagebus] PublishAsync callback of " +
                                           TypeName(publication.messageType) + " failed: " + e.what());
            }
        }
    }
    return published;
}

std::size_t MessageBus::PendingAsyncCount() const {
    return _state->pending.size();
}

std::string MessageBus::GetSubscrtiptionLog() const {
    std::string log;
    for (const auto& type : _state->order) {
        const auto& list = _state->subscriptions.at(type);
        log += TypeName(type) + ": " + std::to_string(list.Count()) + "\n";
        for (const auto& record : list.Entries()) {
            if (record->alive) {
                log += "\t" + record->subscription->GetSubscribersType() + "\n";
            }
        }
    }
    return log;
}

} // namespace mirelon::kernel
