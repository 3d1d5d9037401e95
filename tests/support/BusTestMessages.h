#pragma once

#include "kernel/messages/MessageBase.h"

#include <utility>

namespace mirelon::testing {

// Two unrelated message types for bus tests; Ping carries a value to tell publications apart.
struct Ping : kernel::MessageBase {
    Ping(kernel::SenderRef sender, int value) : MessageBase(std::move(sender)), value(value) {}
    int value;
};
struct Pong : kernel::MessageBase {
    using MessageBase::MessageBase;
};

} // namespace mirelon::testing
