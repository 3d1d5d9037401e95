/*
 * Holds the single instantiation of the event types that the header declares extern.
 */
#include "server/transport/AsyncCallEvents.h"

#include "platform/core/OutOfLineEventImpl.h"

namespace mirelon {
template class platform::OutOfLineEvent<const void*>;
template class platform::OutOfLineEvent<void*>;
template class platform::OutOfLineEvent<const server::WebError&>;
} // namespace mirelon
