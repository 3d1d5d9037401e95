/*
 * Provides the single compiled OutOfLineEvent<> that the header declares extern.
 */
#include "platform/core/OutOfLineEvent.h"

#include "platform/core/OutOfLineEventImpl.h"

namespace mirelon::platform {

template class OutOfLineEvent<>;

} // namespace mirelon::platform
