/*
 * Pairs each finished message with the call waiting under its request id. QueueMessage registers
 * the call and sends; Dispatch, called repeatedly, takes one finished message, removes its call
 * from the map and then either sends it again or hands the outcome to the call. The message's
 * status decides between success and failure, and its tries count, which the transport may raise
 * too, decides whether another send is allowed. Exchanges over the time threshold are also
 * reported on the bus.
 */
#include "server/transport/WebMessageManager.h"

#include "kernel/messages/TerminateGameMessage.h"
#include "kernel/services/ErrorLogger.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/Logger.h"
#include "platform/core/Log.h"
#include "server/transport/IAsyncCall.h"
#include "server/transport/IWebMessageQueue.h"
#include "server/transport/WebMessage.h"

#include <chrono>
#include <locale>
#include <sstream>

namespace mirelon::server {
namespace {

std::string NumberText(double value) {
    std::ostringstream out;
    // The classic locale keeps the decimal point a '.', whatever the global locale is.
    out.imbue(std::locale::classic());
    out.precision(15);
    out << value;
    return out.str();
}

double Milliseconds(const WebMessage& message) {
    return std::chrono::duration<double, std::milli>(message.requestEnd - message.requestStart).count();
}

} // namespace

WebMessageManager::WebMessageManager(IWebMessageQueue& queue, kernel::IMessageBus& bus,
                                     kernel::Later<kernel::ErrorLogger> errorLogger)
    : _queue(queue), _bus(bus), _errorLogger(errorLogger) {
    _queue.Init();
}

void WebMessageManager::QueueMessage(IAsyncCall& call, const std::shared_ptr<WebMessage>& message) {
    message->status = 0;
    message->tries = 1;
    // Registered before sending, so the reply finds its call. The map holds a plain pointer and
    // does not own the call, which must therefore live until its message is dispatched.
    _calls[message->requestId] = &call;
    _queue.Send(message);
}

void WebMessageManager::Dispatch() {
    if (!_queue.HasNewMessages()) {
        return;
    }
    std::shared_ptr<WebMessage> message = _queue.Receive();
    if (!message) {
        return;
    }
    IAsyncCall* call = nullptr;
    if (const auto it = _calls.find(message->requestId); it != _calls.end()) {
        call = it->second;
        // Removed before the handler runs, so the handler can queue a new message under the same
        // id without losing that entry here.
        _calls.erase(it);
    }
    if (call == nullptr) {
        platform::EngineLog::Warning("[Remoting] no call is waiting for message " +
                                     std::to_string(message->requestId));
        return;
    }
    // UniWebMessageQueue reports a failure only once tries is at least 3, so with the initial
    // limit of 2 its failures go straight to HandleTimeout. With a limit of 5 they would be sent
    // again from here, as tries 4 and 5.
    if (message->status != 0 && message->tries < _maxRetries) {
        kernel::Logger::Log("<color=#ff9d00><b>[Resend:b]</b></color>Retry remote call due to error " +
                                message->error,
                            kernel::LogLevel::Warning);
        message->tries += 1;
        // The call was taken out above and has to be registered again, or the next reply would
        // find nobody waiting.
        _calls[message->requestId] = call;
        UpdateMessageToResend(*message);
        _queue.Send(message);
    } else if (message->status != 0) {
        message->requestDuration = Milliseconds(*message);
        call->HandleTimeout(message->error);
    } else {
        // Set before HandleResult, so the call can already read the duration from the message.
        message->requestDuration = Milliseconds(*message);
        call->HandleResult(message, message->result);
        // The call keeps its last message; the reply text, read by now, is not kept with it: a park
        // answer is megabytes.
        std::string().swap(message->result);
    }
    CheckSlowRequest(*message);
}

void WebMessageManager::UpdateMessageToResend(WebMessage& message) {
    if (message.postData.empty()) {
        kernel::Logger::Log("<color=#ff9d00><b>[Resend:b]</b></color>Need to resend message but cannot add "
                            "retry message id ...",
                            kernel::LogLevel::Warning);
    }
    // A joined call's text id "msg_<n>" becomes "r_msg_<n>"; bodies of JSON calls keep their
    // numeric id and say "resend": the server may have executed the first copy.
    if (const auto at = message.postData.find("\"msg_"); message.rawPostData && at != std::string::npos) {
        // Inserting after the opening quote turns "msg_7" into "r_msg_7". That id no longer
        // matches the search, so a further resend does not prefix it twice.
        message.postData.insert(at + 1, "r_");
    } else if (!message.rawPostData && !message.postData.empty()) {
        message.currentPostData.resend = true;
        message.BuildPostData();
    }
}

void WebMessageManager::CheckSlowRequest(const WebMessage& message) {
    // The threshold is in seconds, the duration in milliseconds: with 30, exactly 30000 is still
    // accepted and 30001 is slow. With the initial 0, any positive duration is slow.
    if (!(message.requestDuration > static_cast<double>(_timeoutThreshold) * 1000.0)) {
        return;
    }
    const std::string& method = message.currentPostData.method;
    platform::EngineLog::Info("[Webrequest] " + method +
                              " current delay: " + NumberText(message.requestDuration) + " milliseconds");
    _bus.Publish(kernel::TerminateGameMessage(_sender, kernel::TerminateError::CriticalCommunicationTimeout));
    if (auto* errorLogger = _errorLogger.Get()) {
        errorLogger->LogError(platform::LogType::Warning,
                              "BAD_INTERNET - request " + method + " user has network delay of " +
                                  NumberText(message.requestDuration / 1000.0) + " seconds",
                              "");
    }
}

} // namespace mirelon::server
