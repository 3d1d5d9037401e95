/*
 * Instantiates the list-argument event, matching the header's extern template declaration.
 */
#include "ui/lists/ListEvents.h"

#include "platform/core/OutOfLineEventImpl.h"

namespace mirelon {
template class platform::OutOfLineEvent<const ui::ListEventArgs&>;
} // namespace mirelon
