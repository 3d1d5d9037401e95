#pragma once

#include "kernel/messages/MessageBase.h"

namespace mirelon::content {

// The resource loader has finished preloading.
class PreloadDoneMessage : public kernel::MessageBase {
public:
    using kernel::MessageBase::MessageBase;
};

} // namespace mirelon::content
