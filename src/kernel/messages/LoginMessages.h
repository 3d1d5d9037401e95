#pragma once

#include "kernel/messages/MessageBase.h"

namespace mirelon::kernel {

// The server accepted a login (answer 1). The scene root starts the asset catalogue, the manifest
// and the initialisation phases on it. Published by the user manager.
class UserLoggedInMessage : public MessageBase {
public:
    using MessageBase::MessageBase;
};

} // namespace mirelon::kernel
