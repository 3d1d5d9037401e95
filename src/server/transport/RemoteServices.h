#pragma once

#include "kernel/services/IUpdatable.h"
#include "kernel/services/MessageSubscriptionToken.h"
#include "kernel/services/ServiceManager.h"
#include "kernel/startup/IConfigurable.h"
#include "server/transport/IRemoteServices.h"
#include "server/transport/WebMessageManager.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace mirelon::kernel {
class ErrorLogger;
class IMessageBus;
class InitializedMessage;
} // namespace mirelon::kernel

namespace mirelon::server {

class IJsonConverter;
class IWebMessageQueue;

// The request facade over the message manager and the HTTP transport. Updatable: dispatches at
// most one reply a frame. Configured from "remote/endpoint", "remote/credentials" (optional, from
// deployment settings, never logged), "maxRetries", "timeout" and "maxTimeout"; the game constant
// "client_bad_internet_threshold" later replaces the slow-request limit.
class RemoteServices : public IRemoteServices, public kernel::IUpdatable, public kernel::IConfigurable {
public:
    using Inject = kernel::Inject<IJsonConverter, IWebMessageQueue, kernel::IMessageBus,
                                  kernel::Later<kernel::ErrorLogger>>;
    RemoteServices(const IJsonConverter& converter, IWebMessageQueue& queue, kernel::IMessageBus& bus,
                   kernel::Later<kernel::ErrorLogger> errorLogger = {});
    ~RemoteServices() override;

    std::shared_ptr<WebMessage> CreateMessage() override;
    const std::string& Endpoint() const override { return _endpoint; }
    void Endpoint(std::string endpoint) override { _endpoint = std::move(endpoint); }
    void QueueMessage(IAsyncCall& call, std::shared_ptr<WebMessage> message) override;
    const IJsonConverter& Converter() const override { return _converter; }
    bool LogsReplyBodies() const override { return _developmentBuild; }

    void SetUpdater(kernel::IUpdater* updater) override;
    bool TimedUpdate(float dtime, bool calledFromBackground) override;
    void Configure(const kernel::IConfig& config) override;

    // Development builds log reply bodies; release builds (the default) only their size.
    void SetDevelopmentBuild(bool developmentBuild) { _developmentBuild = developmentBuild; }
    WebMessageManager& Queue() { return *_queue; }

    // A diagnostic page showing a received HTTP request's address and query pairs, all
    // HTML-escaped (they come from outside).
    static std::string BuildDebugPage(const std::string& address,
                                      const std::vector<std::pair<std::string, std::string>>& query);
    std::int32_t TimeoutThreshold() const { return _queue->TimeoutThreshold(); }

private:
    void OnInitialized(const kernel::InitializedMessage& message);

    const IJsonConverter& _converter;
    IWebMessageQueue& _transport;
    kernel::IMessageBus& _bus;
    std::unique_ptr<WebMessageManager> _queue;
    std::string _endpoint;
    std::string _credentials;
    // Never reset, so ids keep rising across reloads (the service outlives them).
    std::int32_t _requestCounter = 0;
    bool _developmentBuild = false;
    kernel::IUpdater* _updater = nullptr;
    kernel::MessageSubscriptionToken _initialized;
};

} // namespace mirelon::server
