/*
 * Provides the two explicit instantiations that the header's extern template lines promise to
 * every including file.
 */
#include "server/commands/BatchEvents.h"

#include "platform/core/OutOfLineEventImpl.h"

namespace mirelon {
template class platform::OutOfLineEvent<const server::ExecuteBatchResponse&>;
template class platform::OutOfLineEvent<const kernel::WebErrorInfo&>;
} // namespace mirelon
