#pragma once

#include "platform/core/EventFwd.h"
#include "platform/core/Subscription.h"

#include <cstddef>
#include <functional>
#include <memory>

namespace mirelon::platform {

// An Event<Args...> whose bodies are compiled once, in the library source that instantiates it
// (it includes OutOfLineEventImpl.h), for class templates and inline code of widely included
// headers that raise one: their includers need not see the event machinery. Handlers run as
// Event<> runs them.
template <class... Args> class OutOfLineEvent {
public:
    OutOfLineEvent();
    ~OutOfLineEvent();
    OutOfLineEvent(const OutOfLineEvent&) = delete;
    OutOfLineEvent& operator=(const OutOfLineEvent&) = delete;

    [[nodiscard]] Subscription Subscribe(std::function<void(Args...)> handler);
    void Raise(Args... args) const;
    std::size_t Count() const;
    // For interfaces that hand out the event itself.
    Event<Args...>& Get() const { return *_event; }

private:
    std::unique_ptr<Event<Args...>> _event;
};

// Instantiated in OutOfLineEvent.cpp.
extern template class OutOfLineEvent<>;

} // namespace mirelon::platform
