#pragma once

#include "services/portal/PortalRecords.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace mirelon::platform {
class IHttpClient;
}

namespace mirelon::services::portal {

// One portal request: builds the form, posts it to the connection's endpoint and, when the
// exchange ends, hands the reply to exactly one of the two completions. Destroying the handler
// drops a reply still on its way.
class PortalConnectionHandler {
public:
    using CompleteAction = std::function<void(const PortalLoginResponse&)>;
    using ErrorAction = std::function<void(const PortalError&)>;
    static constexpr double RequestTimeoutSeconds = 30.0;

    PortalConnectionHandler(PortalConnectionData data, platform::IHttpClient& http, CompleteAction onComplete,
                            ErrorAction onError);
    ~PortalConnectionHandler();
    PortalConnectionHandler(const PortalConnectionHandler&) = delete;
    PortalConnectionHandler& operator=(const PortalConnectionHandler&) = delete;

    void Login(const std::string& username, const std::string& password);
    void Register(const std::string& username, const std::string& password, const std::string& email);
    // The request was sent and its reply handled.
    bool Finished() const { return _finished; }

    // A login answer only with a non-empty token and token secret.
    static std::optional<PortalLoginResponse> DeserializeResponse(const std::string& bytes);
    // A zero or absent code (or a body that is no JSON object) is code 15, the text kept.
    static PortalError DeserializeError(const std::string& bytes);

private:
    void Send(std::string form);
    void OnRequestFinished(const platform::HttpResponse& response);

    PortalConnectionData _data;
    platform::IHttpClient& _http;
    CompleteAction _onComplete;
    ErrorAction _onError;
    bool _sent = false;
    bool _finished = false;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

} // namespace mirelon::services::portal
