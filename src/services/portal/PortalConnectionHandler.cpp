#include "services/portal/PortalConnectionHandler.h"

#include "platform/core/Log.h"
#include "platform/net/IHttpClient.h"

namespace mirelon::services::portal {

PortalConnectionHandler::PortalConnectionHandler(PortalConnectionData data, platform::IHttpClient& http,
                                                 CompleteAction onComplete, ErrorAction onError)
    : _data(std::move(data)), _http(http), _onComplete(std::move(onComplete)), _onError(std::move(onError)) {}

PortalConnectionHandler::~PortalConnectionHandler() = default;

void PortalConnectionHandler::Login(const std::string& username, const std::string& password) {
    Send(PortalLoginForm(username, password, _data.AppKey));
}

void PortalConnectionHandler::Register(const std::string& username, const std::string& password,
                                       const std::string& email) {
    Send(PortalRegisterForm(username, password, email, _data.AppKey));
}

void PortalConnectionHandler::Send(std::string form) {
    if (_sent) {
        // A handler carries one request; a second would answer the first one's completions twice.
        platform::EngineLog::Error("[Portal] a connection handler sends one request only");
        return;
    }
    _sent = true;
    platform::HttpHeaders headers;
    headers.Add("Content-Type", "application/x-www-form-urlencoded");
    std::weak_ptr<bool> alive = _alive;
    _http.Post(_data.BaseEndpoint, std::move(form), std::move(headers), RequestTimeoutSeconds,
               [this, alive](const platform::HttpResponse& response) {
                   if (!alive.expired()) {
                       OnRequestFinished(response);
                   }
               });
}

void PortalConnectionHandler::OnRequestFinished(const platform::HttpResponse& response) {
    _finished = true;
    const PortalReply reply = DecodePortalReply(response);
    if (const auto* login = std::get_if<PortalLoginResponse>(&reply)) {
        if (_onComplete) {
            _onComplete(*login);
        }
    } else if (_onError) {
        _onError(std::get<PortalError>(reply));
    }
}

std::optional<PortalLoginResponse> PortalConnectionHandler::DeserializeResponse(const std::string& bytes) {
    return ReadPortalLoginResponse(bytes);
}

PortalError PortalConnectionHandler::DeserializeError(const std::string& bytes) {
    return ReadPortalError(bytes);
}

} // namespace mirelon::services::portal
