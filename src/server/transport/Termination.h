#pragma once

#include "kernel/messages/MessageSender.h"
#include "kernel/messages/TerminateError.h"
#include "server/transport/WebError.h"

#include <optional>

namespace mirelon::server {

// Publishes TerminateGameMessage on the bus of the service locator. Without a locator or a bus
// the termination is written to the engine log as an error, so it is never lost silently.
void PublishTermination(const kernel::MessageSender& sender, kernel::TerminateError type,
                        const std::optional<WebError>& error);

} // namespace mirelon::server
