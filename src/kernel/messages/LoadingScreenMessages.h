#pragma once

#include "kernel/messages/MessageBase.h"

namespace mirelon::kernel {

// The player left the start-up loading screen, or a park-switch loading screen was hidden.
class LoadingScreenHiddenMessage : public MessageBase {
public:
    using MessageBase::MessageBase;
};

// A request to hide the loading screen (after a park switch, among others).
class HideLoadingScreenMessage : public MessageBase {
public:
    using MessageBase::MessageBase;
};

} // namespace mirelon::kernel
