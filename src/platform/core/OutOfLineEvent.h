#pragma once

#include "platform/core/EventFwd.h"
#include "platform/core/Subscription.h"

#include <cstddef>
#include <functional>
#include <memory>

namespace mirelon::platform {

// An Event<> compiled once in OutOfLineEvent.cpp, for class templates and inline code of widely
// included headers that raise one: their includers need not see the event machinery. Handlers run
// as Event<> runs them.
class OutOfLineEvent {
public:
    OutOfLineEvent();
    ~OutOfLineEvent();
    OutOfLineEvent(const OutOfLineEvent&) = delete;
    OutOfLineEvent& operator=(const OutOfLineEvent&) = delete;

    [[nodiscard]] Subscription Subscribe(std::function<void()> handler);
    void Raise() const;
    std::size_t Count() const;
    // For interfaces that hand out the event itself.
    Event<>& Get() const { return *_event; }

private:
    std::unique_ptr<Event<>> _event;
};

} // namespace mirelon::platform
