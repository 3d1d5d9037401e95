#pragma once

#include "kernel/messages/TerminateError.h"
#include "platform/core/EventFwd.h"

#include <memory>

namespace mirelon::server {

class ExecuteBatchResponse;

// The two events of a batch transport, built and raised in BatchEvents.cpp so that the batch
// service's header (and the fakes of it that tests hold) need not see the event machinery.
class BatchEvents {
public:
    BatchEvents();
    ~BatchEvents();
    BatchEvents(const BatchEvents&) = delete;
    BatchEvents& operator=(const BatchEvents&) = delete;

    platform::Event<const ExecuteBatchResponse&>& OnComplete() const { return *_complete; }
    platform::Event<const kernel::WebErrorInfo&>& OnError() const { return *_error; }
    void RaiseComplete(const ExecuteBatchResponse& response) const;
    void RaiseError(const kernel::WebErrorInfo& error) const;

private:
    std::unique_ptr<platform::Event<const ExecuteBatchResponse&>> _complete;
    std::unique_ptr<platform::Event<const kernel::WebErrorInfo&>> _error;
};

} // namespace mirelon::server
