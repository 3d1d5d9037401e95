#pragma once

#include "platform/core/OutOfLineEvent.h"

#include <cstdint>

namespace mirelon::ui {

struct ListEventArgs {
    std::int32_t amount = 0;
};

// The scroll-selection event of the stepped list templates, compiled once in ListEvents.cpp so
// that the many includers of the list headers need not see the event machinery.
using ScrollSelectionEvent = platform::OutOfLineEvent<const ListEventArgs&>;

} // namespace mirelon::ui

namespace mirelon {
extern template class platform::OutOfLineEvent<const ui::ListEventArgs&>;
} // namespace mirelon
