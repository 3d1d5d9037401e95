#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <stdexcept>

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

} // namespace mirelon::kernel
