#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <utility>

namespace mirelon::kernel {

// Gives an object that is not itself held by a shared_ptr (a container service, a view) a weak
// identity to send messages with. The identity expires when the member is destroyed. Reading a
// message's sender yields its address for comparison; it does not keep such a sender alive.
class MessageSender {
public:
    explicit MessageSender(const void* owner) : _owner(owner) {
        if (owner == nullptr) {
            throw std::invalid_argument("sender");
        }
    }
    MessageSender(const MessageSender&) = delete;
    MessageSender& operator=(const MessageSender&) = delete;

    std::weak_ptr<const void> Ref() const {
        // The identity is made when first asked for: most of the many modules that carry one
        // never send, and each identity is an allocation.
        std::call_once(_made, [this] { _self = std::shared_ptr<const void>(_owner, [](const void*) {}); });
        return _self;
    }

private:
    const void* _owner;
    mutable std::once_flag _made;
    mutable std::shared_ptr<const void> _self;
};

// The sender argument of every message: a MessageSender or any shared_ptr/weak_ptr. A null or
// expired sender is accepted here and rejected by MessageBase.
class SenderRef {
public:
    SenderRef(std::nullptr_t) {}
    SenderRef(const MessageSender& sender) : _ref(sender.Ref()) {}
    template <class T>
    SenderRef(const std::shared_ptr<T>& sender) : _ref(std::shared_ptr<const void>(sender)) {}
    template <class T>
    SenderRef(const std::weak_ptr<T>& sender) : _ref(std::shared_ptr<const void>(sender.lock())) {}

    const std::weak_ptr<const void>& Ref() const { return _ref; }

private:
    std::weak_ptr<const void> _ref;
};

class IMessage {
public:
    virtual ~IMessage() = default;
    // The sending object, or nullptr once it is gone.
    virtual std::shared_ptr<const void> Sender() const = 0;
};

// Base of every bus message: records who sent it, weakly. Every message needs a live sender.
class MessageBase : public IMessage {
public:
    explicit MessageBase(SenderRef sender) : _Sender(sender.Ref()) {
        if (_Sender.lock() == nullptr) {
            throw std::invalid_argument("sender");
        }
    }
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
