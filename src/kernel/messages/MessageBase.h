/*
 * Gives bus messages their shared sender check and two templates that carry a payload. The sender
 * argument is reduced to a weak pointer and tested during construction, so a null or expired one
 * throws before any derived member is built. Payloads belong to the message and are handed out by
 * const reference, valid only while the message lives.
 */
#pragma once

#include "kernel/messages/IMessage.h"
#include "kernel/messages/MessageSender.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>

namespace mirelon::kernel {

// Base of every bus message: records who sent it, weakly. Every message needs a live sender.
class MessageBase : public IMessage {
public:
    explicit MessageBase(SenderRef sender) : _Sender(sender.Ref()) {
        if (_Sender.lock() == nullptr) {
            throw std::invalid_argument("sender");
        }
    }
    // Locks anew on each call, so a sender that was alive at construction can still come back as
    // nullptr.
    std::shared_ptr<const void> Sender() const override { return _Sender.lock(); }

private:
    std::weak_ptr<const void> _Sender;
};

template <class T> class GenericMessage : public MessageBase {
public:
    GenericMessage(SenderRef sender, T content)
        : MessageBase(std::move(sender)), _content(std::move(content)) {}
    const T& Content() const { return _content; }

private:
    T _content;
};

// A message whose receivers may call the publisher's cancel action.
template <class T> class CancellableGenericMessage : public MessageBase {
public:
    CancellableGenericMessage(SenderRef sender, T content, std::function<void()> cancelAction)
        : MessageBase(std::move(sender)), _content(std::move(content)), _cancel(std::move(cancelAction)) {
        // Refused here because calling an empty std::function would throw later, inside a
        // receiver.
        if (!_cancel) {
            throw std::invalid_argument("cancelAction");
        }
    }
    const T& Content() const { return _content; }
    const std::function<void()>& Cancel() const { return _cancel; }

private:
    T _content;
    std::function<void()> _cancel;
};

} // namespace mirelon::kernel
