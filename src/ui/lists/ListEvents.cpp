#include "ui/lists/ListEvents.h"

#include "platform/core/Event.h"

#include <utility>

namespace mirelon::ui {

ScrollSelectionEvent::ScrollSelectionEvent()
    : _event(std::make_unique<platform::Event<const ListEventArgs&>>()) {}

ScrollSelectionEvent::~ScrollSelectionEvent() = default;

platform::Subscription ScrollSelectionEvent::Subscribe(std::function<void(const ListEventArgs&)> handler) {
    return _event->Subscribe(std::move(handler));
}

void ScrollSelectionEvent::Raise(const ListEventArgs& args) const {
    _event->Raise(args);
}

} // namespace mirelon::ui
