/*
 * Hands a termination to whoever listens on the message bus, or logs it when no bus can be
 * reached. The locator is asked again on each call, so nothing is cached between terminations.
 */
#include "server/transport/Termination.h"

#include "kernel/messages/TerminateGameMessage.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/ServiceLocator.h"
#include "platform/core/Log.h"

#include <string>

namespace mirelon::server {

void PublishTermination(const kernel::MessageSender& sender, kernel::TerminateError type,
                        const std::optional<WebError>& error) {
    kernel::IServiceLocator* locator = kernel::ServiceLocator::Instance();
    kernel::IMessageBus* bus = locator != nullptr ? locator->GetService<kernel::IMessageBus>() : nullptr;
    if (bus == nullptr) {
        platform::EngineLog::Error("[Remoting] no message bus for the termination " +
                                   std::to_string(static_cast<int>(type)) +
                                   (error ? ": " + error->message : ""));
        return;
    }
    std::optional<kernel::WebErrorInfo> info;
    if (error) {
        // Code and message are passed on, the error's data is not; without an error the message
        // carries an empty optional.
        info = kernel::WebErrorInfo{error->code, error->message};
    }
    bus->Publish(kernel::TerminateGameMessage(sender, type, std::move(info)));
}

} // namespace mirelon::server
