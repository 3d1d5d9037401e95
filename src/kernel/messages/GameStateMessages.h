#pragma once

#include "kernel/messages/MessageBase.h"

namespace mirelon::kernel {

// The app went to the background after start-up had finished: game time is frozen.
class GamePausedMessage : public MessageBase {
public:
    using MessageBase::MessageBase;
};

class GameResumedMessage : public MessageBase {
public:
    using MessageBase::MessageBase;
};

// The game is being left; the command batch sends its queue on it.
class GameExitMessage : public MessageBase {
public:
    using MessageBase::MessageBase;
};

} // namespace mirelon::kernel
