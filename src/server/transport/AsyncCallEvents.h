#pragma once

#include "platform/core/OutOfLineEvent.h"
#include "platform/core/Subscription.h"
#include "server/transport/WebError.h"

#include <cstddef>
#include <functional>
#include <utility>

namespace mirelon::server {

// The handler lists of a call object, compiled once in AsyncCallEvents.cpp instead of in every
// includer of AsyncCall.h (most of the client's services hold call objects). The result travels
// type-erased; AsyncCall<T> restores its type on both sides.
class AsyncCallEvents {
public:
    [[nodiscard]] platform::Subscription SubscribeComplete(std::function<void(const void*)> handler) {
        return _complete.Subscribe(std::move(handler));
    }
    [[nodiscard]] platform::Subscription SubscribeTaken(std::function<void(void*)> handler) {
        return _taken.Subscribe(std::move(handler));
    }
    [[nodiscard]] platform::Subscription SubscribeError(std::function<void(const WebError&)> handler) {
        return _error.Subscribe(std::move(handler));
    }

    void RaiseComplete(const void* result) const { _complete.Raise(result); }
    void RaiseTaken(void* result) const { _taken.Raise(result); }
    void RaiseError(const WebError& error) const { _error.Raise(error); }
    std::size_t TakenCount() const { return _taken.Count(); }

private:
    platform::OutOfLineEvent<const void*> _complete;
    platform::OutOfLineEvent<void*> _taken;
    platform::OutOfLineEvent<const WebError&> _error;
};

} // namespace mirelon::server

namespace mirelon {
extern template class platform::OutOfLineEvent<const void*>;
extern template class platform::OutOfLineEvent<void*>;
extern template class platform::OutOfLineEvent<const server::WebError&>;
} // namespace mirelon
