/*
 * Writes an info log line whenever the new-user message is constructed, before anyone receives it.
 */
#include "server/account/UserMessages.h"

#include "platform/core/Log.h"

namespace mirelon::server {

NewUserCreatedMessage::NewUserCreatedMessage(kernel::SenderRef sender) : MessageBase(std::move(sender)) {
    platform::EngineLog::Info("created new user");
}

} // namespace mirelon::server
