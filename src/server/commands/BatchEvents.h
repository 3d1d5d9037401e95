#pragma once

#include "kernel/messages/TerminateError.h"
#include "platform/core/OutOfLineEvent.h"

namespace mirelon::server {

class ExecuteBatchResponse;

// The two events of a batch transport, compiled once in BatchEvents.cpp so that the batch
// service's header (and the fakes of it that tests hold) need not see the event machinery.
class BatchEvents {
public:
    platform::Event<const ExecuteBatchResponse&>& OnComplete() const { return _complete.Get(); }
    platform::Event<const kernel::WebErrorInfo&>& OnError() const { return _error.Get(); }
    void RaiseComplete(const ExecuteBatchResponse& response) const { _complete.Raise(response); }
    void RaiseError(const kernel::WebErrorInfo& error) const { _error.Raise(error); }

private:
    platform::OutOfLineEvent<const ExecuteBatchResponse&> _complete;
    platform::OutOfLineEvent<const kernel::WebErrorInfo&> _error;
};

} // namespace mirelon::server

namespace mirelon {
extern template class platform::OutOfLineEvent<const server::ExecuteBatchResponse&>;
extern template class platform::OutOfLineEvent<const kernel::WebErrorInfo&>;
} // namespace mirelon
