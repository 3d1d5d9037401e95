#pragma once

#include "platform/core/EventFwd.h"
#include "platform/core/Subscription.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace mirelon::ui {

struct ListEventArgs {
    std::int32_t amount = 0;
};

// The scroll-selection event of the stepped list templates, compiled once in ListEvents.cpp so
// that the many includers of the list headers need not see the event machinery.
class ScrollSelectionEvent {
public:
    ScrollSelectionEvent();
    ~ScrollSelectionEvent();
    ScrollSelectionEvent(const ScrollSelectionEvent&) = delete;
    ScrollSelectionEvent& operator=(const ScrollSelectionEvent&) = delete;

    [[nodiscard]] platform::Subscription Subscribe(std::function<void(const ListEventArgs&)> handler);
    void Raise(const ListEventArgs& args) const;

private:
    std::unique_ptr<platform::Event<const ListEventArgs&>> _event;
};

} // namespace mirelon::ui
