#pragma once

// The bodies of OutOfLineEvent. Include only in the source that instantiates one
// (`template class platform::OutOfLineEvent<...>;`); headers use OutOfLineEvent.h.

#include "platform/core/Event.h"
#include "platform/core/OutOfLineEvent.h"

#include <utility>

namespace mirelon::platform {

template <class... Args>
OutOfLineEvent<Args...>::OutOfLineEvent() : _event(std::make_unique<Event<Args...>>()) {}

template <class... Args> OutOfLineEvent<Args...>::~OutOfLineEvent() = default;

template <class... Args>
Subscription OutOfLineEvent<Args...>::Subscribe(std::function<void(Args...)> handler) {
    return _event->Subscribe(std::move(handler));
}

template <class... Args> void OutOfLineEvent<Args...>::Raise(Args... args) const {
    _event->Raise(std::forward<Args>(args)...);
}

template <class... Args> std::size_t OutOfLineEvent<Args...>::Count() const {
    return _event->Count();
}

} // namespace mirelon::platform
