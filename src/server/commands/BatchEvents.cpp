#include "server/commands/BatchEvents.h"

#include "platform/core/Event.h"

namespace mirelon::server {

BatchEvents::BatchEvents()
    : _complete(std::make_unique<platform::Event<const ExecuteBatchResponse&>>()),
      _error(std::make_unique<platform::Event<const kernel::WebErrorInfo&>>()) {}

BatchEvents::~BatchEvents() = default;

void BatchEvents::RaiseComplete(const ExecuteBatchResponse& response) const {
    _complete->Raise(response);
}

void BatchEvents::RaiseError(const kernel::WebErrorInfo& error) const {
    _error->Raise(error);
}

} // namespace mirelon::server
