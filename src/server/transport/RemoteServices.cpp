/*
 * Ties the remote-call settings, the message manager and the transport together. Configure
 * supplies the endpoint, optional credentials and limits; CreateMessage numbers a message, and
 * QueueMessage completes it and passes it to the manager. Replies move on only when the updater
 * calls TimedUpdate, so SetUpdater has to be given an updater before any call can be answered that
 * way. Once the game constants are initialised, OnInitialized may replace the time limit that
 * Configure set.
 */
#include "server/transport/RemoteServices.h"

#include "kernel/messages/InitializationMessages.h"
#include "kernel/services/GameConstantKeys.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/IInitializable.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IUpdater.h"
#include "kernel/services/Logger.h"
#include "kernel/startup/ConfigKeys.h"
#include "kernel/startup/IConfig.h"
#include "kernel/values/InvariantCulture.h"
#include "platform/codec/Codec.h"
#include "platform/core/Log.h"
#include "platform/core/LogExcerpt.h"
#include "server/transport/IWebMessageQueue.h"
#include "server/transport/WebMessage.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace mirelon::server {
namespace {

// Parsed as 64 bits so that the range can be checked before narrowing: 3000000000 parses but is
// refused with an exception instead of wrapping to a negative number.
std::int32_t ConfiguredInteger(const kernel::IConfig& config, const char* key) {
    const std::string text = config.GetValue(key);
    const auto value = kernel::InvariantCulture::ParseInt64(text);
    if (!value || *value < std::numeric_limits<std::int32_t>::min() ||
        *value > std::numeric_limits<std::int32_t>::max()) {
        throw std::invalid_argument(std::string("config value \"") + key + "\" is not a whole number: \"" +
                                    text + "\"");
    }
    return static_cast<std::int32_t>(*value);
}

std::string EscapeHtml(const std::string& text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        // Each input character is looked at once and the result goes to a separate string, so the
        // ampersands of the escapes are not escaped again: <a> becomes &lt;a&gt;. Other bytes,
        // including those of UTF-8 sequences, pass through unchanged.
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        case '\'':
            escaped += "&#39;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

} // namespace

std::string RemoteServices::BuildDebugPage(const std::string& address,
                                           const std::vector<std::pair<std::string, std::string>>& query) {
    std::string content = EscapeHtml(address);
    // Name and value are escaped separately, and only the <br> is markup: the pair x, 1<2 adds
    // "<br>x = 1&lt;2".
    for (const auto& [name, value] : query) {
        content += "<br>" + EscapeHtml(name) + " = " + EscapeHtml(value);
    }
    return "<HTML><BODY>My web page.<br>" + content + "</BODY></HTML>";
}

// _queue is built from the _transport member, so _transport must stay declared before it in the
// class: members are initialised in declaration order.
RemoteServices::RemoteServices(const IJsonConverter& converter, IWebMessageQueue& queue,
                               kernel::IMessageBus& bus, kernel::Later<kernel::ErrorLogger> errorLogger)
    : _converter(converter), _transport(queue), _bus(bus),
      _queue(std::make_unique<WebMessageManager>(_transport, bus, errorLogger)) {
    _initialized = _bus.Subscribe<kernel::InitializedMessage>(
        [this](const kernel::InitializedMessage& message) { OnInitialized(message); });
}

RemoteServices::~RemoteServices() {
    // The updater was given this object's address, so it must outlive this object and be told to
    // forget it here.
    if (_updater != nullptr) {
        _updater->RemoveUpdatable(this);
    }
}

std::shared_ptr<WebMessage> RemoteServices::CreateMessage() {
    // Incremented before use, so the first message gets id 1.
    return std::make_shared<WebMessage>(++_requestCounter);
}

void RemoteServices::QueueMessage(IAsyncCall& call, std::shared_ptr<WebMessage> message) {
    if (!message) {
        throw std::invalid_argument("message");
    }
    platform::EngineLog::Info("<color=#0fab1c>[Remoting:m]</color>Message " + message->ToString() +
                              " queued.");
    if (!_credentials.empty()) {
        // Noted on the message only; the transport sets its own headers.
        message->headers["Authorization"] = "Basic " + platform::codec::Base64Encode(_credentials);
    }
    message->contentType = "application/x-www-form-urlencoded; charset=utf-8";
    // The endpoint at the moment of queueing wins, replacing an address set on the message
    // earlier.
    message->url = _endpoint;
    platform::EngineLog::Info("<color=#0fab1c>[RPC:b]</color>" +
                              platform::LogExcerpt(message->currentPostData.ToJsonWithoutParams()));
    _queue->QueueMessage(call, message);
}

void RemoteServices::SetUpdater(kernel::IUpdater* updater) {
    _updater = updater;
    if (_updater != nullptr) {
        _updater->AddUpdatable(this);
    }
}

bool RemoteServices::TimedUpdate(float, bool) {
    // Both arguments are ignored: dispatching does not depend on the time passed or on running in
    // the background.
    _queue->Dispatch();
    return true;
}

// Settings take effect as they are read, so when a bad value throws, those before it are already
// in force.
void RemoteServices::Configure(const kernel::IConfig& config) {
    _endpoint = config.GetValue(kernel::configkeys::RemoteEndpoint);
    // No credentials ship with the client: a deployment may supply them; they are never logged.
    _credentials = config.HasValue(kernel::configkeys::RemoteCredentials)
                       ? config.GetValue(kernel::configkeys::RemoteCredentials)
                       : std::string();
    _queue->MaxRetries(ConfiguredInteger(config, kernel::configkeys::MaxRetries));
    _transport.Timeout(ConfiguredInteger(config, kernel::configkeys::Timeout));
    // One value feeds both the transport's upper limit and the manager's threshold; OnInitialized
    // also changes the two together.
    const std::int32_t maxTimeout = ConfiguredInteger(config, kernel::configkeys::MaxTimeout);
    _transport.MaxTimeout(maxTimeout);
    _queue->TimeoutThreshold(maxTimeout);
    if (config.HasValue(kernel::configkeys::MaxReplyBytes)) {
        const std::int32_t maxReplyBytes = ConfiguredInteger(config, kernel::configkeys::MaxReplyBytes);
        // Checked before the cast to an unsigned type, where -1 would turn into an enormous limit.
        if (maxReplyBytes <= 0) {
            throw std::invalid_argument("config value \"maxReplyBytes\" must be positive");
        }
        _transport.MaxReplyBytes(static_cast<std::size_t>(maxReplyBytes));
    }
    kernel::Logger::Log("<color=#0fab1c>[RPC:g]</color>Endpoint set to " + _endpoint + " with " +
                            std::to_string(_queue->MaxRetries()) + " retries",
                        kernel::LogLevel::Log);
}

void RemoteServices::OnInitialized(const kernel::InitializedMessage& message) {
    // The message announces objects of different kinds; the cast yields null for one that is not
    // the game constants, and also for a null object. Without the constant, the configured limits
    // stay.
    auto* constants = dynamic_cast<kernel::IGameConstants*>(message.InitializedObject());
    if (constants == nullptr || !message.InitializedObject()->IsInitialized() ||
        !constants->HasConstant(kernel::constkeys::ClientBadInternetThreshold)) {
        return;
    }
    const float threshold = constants->GetNumber(kernel::constkeys::ClientBadInternetThreshold);
    // Converting NaN, an infinity or a value outside the int32 range to an integer is undefined.
    // The bound of 2.0e9 lies just inside that range, whose top is 2147483647.
    if (!std::isfinite(threshold) || std::fabs(threshold) > 2.0e9f) {
        platform::EngineLog::Warning("[RPC] client_bad_internet_threshold out of range; the limit stays");
        return;
    }
    // The fraction is cut off: 7.9 becomes 7 seconds.
    const auto seconds = static_cast<std::int32_t>(threshold);
    _queue->TimeoutThreshold(seconds);
    _transport.MaxTimeout(seconds);
}

} // namespace mirelon::server
