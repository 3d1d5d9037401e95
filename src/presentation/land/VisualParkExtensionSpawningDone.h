#pragma once

#include "kernel/messages/MessageBase.h"

namespace mirelon::presentation {

// The park's extension signs have been placed: the last milestone of the start-up loading screen.
class VisualParkExtensionSpawningDone : public kernel::MessageBase {
public:
    using kernel::MessageBase::MessageBase;
};

} // namespace mirelon::presentation
