#include "server/transport/AsyncCallEvents.h"

#include "platform/core/Event.h"

#include <utility>

namespace mirelon::server {

struct AsyncCallEvents::Lists {
    platform::Event<const void*> complete;
    platform::Event<void*> taken;
    platform::Event<const WebError&> error;
};

AsyncCallEvents::AsyncCallEvents() : _lists(std::make_unique<Lists>()) {}

AsyncCallEvents::~AsyncCallEvents() = default;

platform::Subscription AsyncCallEvents::SubscribeComplete(std::function<void(const void*)> handler) {
    return _lists->complete.Subscribe(std::move(handler));
}

platform::Subscription AsyncCallEvents::SubscribeTaken(std::function<void(void*)> handler) {
    return _lists->taken.Subscribe(std::move(handler));
}

platform::Subscription AsyncCallEvents::SubscribeError(std::function<void(const WebError&)> handler) {
    return _lists->error.Subscribe(std::move(handler));
}

void AsyncCallEvents::RaiseComplete(const void* result) const {
    _lists->complete.Raise(result);
}

void AsyncCallEvents::RaiseTaken(void* result) const {
    _lists->taken.Raise(result);
}

void AsyncCallEvents::RaiseError(const WebError& error) const {
    _lists->error.Raise(error);
}

std::size_t AsyncCallEvents::TakenCount() const {
    return _lists->taken.Count();
}

} // namespace mirelon::server
