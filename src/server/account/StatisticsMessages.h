#pragma once

#include "kernel/messages/MessageBase.h"

#include <memory>
#include <string>
#include <utility>

namespace mirelon::server {

// One counter changed. Implements the message interface directly (no MessageBase).
class StatisticChangedMessage : public kernel::IMessage {
public:
    StatisticChangedMessage(kernel::SenderRef sender, std::string stat, float newValue, float oldValue)
        : _sender(sender.Ref()), _stat(std::move(stat)), _newValue(newValue), _oldValue(oldValue) {}
    std::shared_ptr<const void> Sender() const override { return _sender.lock(); }
    const std::string& Stat() const { return _stat; }
    float NewValue() const { return _newValue; }
    float OldValue() const { return _oldValue; }

private:
    std::weak_ptr<const void> _sender;
    std::string _stat;
    float _newValue;
    float _oldValue;
};

// The counters of a new player record are in place.
class StatisticsReceivedMessage : public kernel::MessageBase {
public:
    using MessageBase::MessageBase;
};

} // namespace mirelon::server
