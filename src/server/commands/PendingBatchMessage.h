#pragma once

#include "kernel/messages/MessageBase.h"

#include <utility>

namespace mirelon::server {

// A command entered an empty batch queue.
class PendingBatchMessage : public kernel::MessageBase {
public:
    PendingBatchMessage(kernel::SenderRef sender, bool batchesPending)
        : MessageBase(std::move(sender)), _batchesPending(batchesPending) {}
    bool BatchesPending() const { return _batchesPending; }

private:
    bool _batchesPending;
};

} // namespace mirelon::server
