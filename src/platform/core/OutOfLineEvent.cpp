#include "platform/core/OutOfLineEvent.h"

#include "platform/core/Event.h"

#include <utility>

namespace mirelon::platform {

OutOfLineEvent::OutOfLineEvent() : _event(std::make_unique<Event<>>()) {}

OutOfLineEvent::~OutOfLineEvent() = default;

Subscription OutOfLineEvent::Subscribe(std::function<void()> handler) {
    return _event->Subscribe(std::move(handler));
}

void OutOfLineEvent::Raise() const {
    _event->Raise();
}

std::size_t OutOfLineEvent::Count() const {
    return _event->Count();
}

} // namespace mirelon::platform
