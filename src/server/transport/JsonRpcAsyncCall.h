#pragma once

// A call object that speaks standard JSON-RPC 2.0. Holds the JSON reading: include in .cpp files.

#include "kernel/services/TypeName.h"
#include "server/transport/AsyncCall.h"
#include "server/transport/CorvaneJsonCallImpl.h"
#include "server/transport/IJsonConverter.h"
#include "server/transport/IRemoteServices.h"
#include "server/transport/JsonRpcResponse.h"
#include "server/transport/WebMessage.h"

#include <exception>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace mirelon::server {

// Body {"jsonrpc": "2.0", "method", "params", "id"} (no "source"), addressed to the endpoint
// followed by the call's own path, with the header entry "X-JSON-RPC" = method noted on the
// message. The reply envelope is read as for the game's calls, without the forced-restart check;
// an unreadable or empty reply reaches the error handlers.
template <class T> class JsonRpcAsyncCall : public AsyncCall<T> {
public:
    JsonRpcAsyncCall(BaseService& service, std::string url, std::string method)
        : AsyncCall<T>(service, std::move(url)), _method(std::move(method)) {
        this->SetContentType("application/json; charset=utf-8");
    }

    const std::string& Method() const { return _method; }

    template <class... Params> void PrepareMessage(WebMessage& message, const Params&... parameters) {
        PrepareMessageBody(message,
                           detail::SerializeParameters(detail::ConverterOf(this->Service()), parameters...));
    }

    void PrepareMessageBody(WebMessage& message, std::vector<std::string> parameters) override {
        nlohmann::json params = nlohmann::json::array();
        for (const std::string& text : parameters) {
            params.push_back(nlohmann::json::parse(text));
        }
        const nlohmann::json body = {{"jsonrpc", "2.0"},
                                     {"method", _method},
                                     {"params", std::move(params)},
                                     {"id", message.requestId}};
        message.contentType = this->ContentType();
        message.url = this->Service().BuildUrl(this->Url());
        message.headers["X-JSON-RPC"] = _method;
        message.originalParameters = std::move(parameters);
        message.currentPostData.method = _method;
        message.currentPostData.id = message.requestId;
        message.rawPostData = true;
        message.postData = body.dump();
    }

    void HandleResult(const std::shared_ptr<WebMessage>&, const std::string& resultText) override {
        std::optional<JsonRpcResponse<T>> response;
        try {
            response = detail::ConverterOf(this->Service())
                           .template DeserializeObject<JsonRpcResponse<T>>(resultText);
        } catch (const std::exception& e) {
            this->FireError(
                WebError(std::string("<color=#8f0000>[JSON Parsing Error]:</color> ") + e.what()));
            return;
        }
        try {
            Deliver(response, resultText);
        } catch (const std::exception& e) {
            // A throwing handler becomes the error handlers' concern; a second failure is only logged.
            try {
                this->FireError(WebError(e.what()));
            } catch (const std::exception& again) {
                platform::EngineLog::Error("[JSON-RPC] error handler of " + _method +
                                           " failed: " + again.what());
            }
        }
    }

private:
    void Deliver(const std::optional<JsonRpcResponse<T>>& response, const std::string& resultText) {
        constexpr bool scalar = std::is_same_v<T, bool> || std::is_same_v<T, std::int32_t>;
        if (!response) {
            this->FireError(WebError("the response is empty, not deserializeable and/or wrong formatted:" +
                                     detail::LastCharacters(resultText, 500)));
        } else if (response->error) {
            this->FireError(WebError(response->error->message, response->error->code,
                                     detail::DataTexts(response->error->data)));
        } else if (response->result.value) {
            this->FireResult(*response->result.value);
        } else if constexpr (scalar) {
            this->FireResult(T{});
        } else {
            this->FireError(
                WebError("the response has no \"result\":" + detail::LastCharacters(resultText, 500)));
        }
    }

    std::string _method;
};

} // namespace mirelon::server
