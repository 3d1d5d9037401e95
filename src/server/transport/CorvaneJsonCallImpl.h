#pragma once

// The definitions of AsyncCall::Call and CorvaneJsonCall. Include in the .cpp files that build
// call objects or send with them; headers use CorvaneJsonCall.h.

#include "kernel/services/Logger.h"
#include "kernel/services/TypeName.h"
#include "platform/core/Log.h"
#include "platform/json/FastDocument.h"
#include "platform/json/ObjectModel.h"
#include "server/transport/CorvaneJsonCall.h"
#include "server/transport/IJsonConverter.h"
#include "server/transport/IRemoteServices.h"
#include "server/transport/JsonRpcResponse.h"

#include <cstdint>
#include <exception>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace mirelon::server {
namespace detail {

// Texts of the reply path that do not depend on the result type.
std::string ResultTypeName(const std::type_info& type);
std::string LastCharacters(std::string_view text, std::size_t count);
bool IsBlankOrNull(std::string_view text);
std::vector<std::string> DataTexts(const nlohmann::json& data);
void LogResponse(const IRemoteServices* remoting, const std::string& method, const std::string& text);
void LogParsingError(const IRemoteServices* remoting, const std::string& method, const std::string& typeName,
                     const std::exception& error, const std::string& text);
// The forced-restart check of a reply that mentions "exception", on its parsed document.
void CheckServerException(const kernel::MessageSender& sender, const std::string& text,
                          const ReplyRoot& root);

template <class T> inline constexpr bool IsOptional = false;
template <class T> inline constexpr bool IsOptional<std::optional<T>> = true;
// Raw JSON results hold null as a value of their own.
template <> inline constexpr bool IsOptional<nlohmann::json> = true;

template <class... Params>
std::vector<std::string> SerializeParameters(const IJsonConverter& converter, const Params&... parameters) {
    std::vector<std::string> texts;
    texts.reserve(sizeof...(Params));
    (texts.push_back(converter.SerializeObject(parameters)), ...);
    return texts;
}

inline const IJsonConverter& ConverterOf(const BaseService& service) {
    return service.RemoteServices().Converter();
}

} // namespace detail

template <class T>
template <class... Params>
void AsyncCall<T>::Call(CompleteHandler callback, ErrorHandler errorCallback, const Params&... parameters) {
    // Each handler holds the pair; whichever runs first removes both before calling out, so a
    // throwing callback cannot leave them behind, and the pair goes with the last handler.
    struct Pair {
        platform::Subscription complete;
        platform::Subscription error;
    };
    IRemoteServices& remoting = _service.RemoteServices();
    auto pair = std::make_shared<Pair>();
    pair->complete = OnComplete([pair, callback = std::move(callback)](const T& result) {
        pair->complete.Dispose();
        pair->error.Dispose();
        if (callback) {
            callback(result);
        }
    });
    pair->error = OnError([pair, errorCallback = std::move(errorCallback)](const WebError& error) {
        pair->complete.Dispose();
        pair->error.Dispose();
        if (errorCallback) {
            errorCallback(error);
        }
    });
    std::shared_ptr<WebMessage> message = remoting.CreateMessage();
    PrepareMessageBody(*message, detail::SerializeParameters(remoting.Converter(), parameters...));
    remoting.QueueMessage(*this, message);
}

template <class T>
CorvaneJsonCall<T>::CorvaneJsonCall(BaseService& service, std::string method, CallOptions options)
    : AsyncCall<T>(service, std::string()), _method(std::move(method)),
      _showWaitingCursor(options.ShowWaitingCursor) {
    this->SetContentType("application/json; charset=utf-8");
}

template <class T>
template <class... Params>
void CorvaneJsonCall<T>::PrepareMessage(WebMessage& message, const Params&... parameters) {
    if (_resultSet) {
        // A held result is delivered without building a body, so no reply will follow.
        _resultSet = false;
        this->FireResult(*_result);
        return;
    }
    PrepareMessageBody(message,
                       detail::SerializeParameters(detail::ConverterOf(this->Service()), parameters...));
}

template <class T>
void CorvaneJsonCall<T>::PrepareMessageBody(WebMessage& message, std::vector<std::string> parameters) {
    if (_resultSet) {
        _resultSet = false;
        this->FireResult(*_result);
        return;
    }
    message.contentType = this->ContentType();
    message.url = this->Service().BuildUrl(this->Url());
    message.originalParameters = parameters;
    message.currentPostData = buildPostData(message.requestId, std::move(parameters));
    message.BuildPostData();
}

template <class T>
WebMessagePostData CorvaneJsonCall<T>::buildPostData(std::int32_t requestId,
                                                     std::vector<std::string> parameters) const {
    WebMessagePostData data;
    data.source = this->Service().Name();
    data.method = _method;
    data.params = std::move(parameters);
    data.id = requestId;
    data.resend = false;
    return data;
}

template <class T> WebError CorvaneJsonCall<T>::JsonRpcErrorToWebError(const JsonRpcError& error) {
    return WebError(error.message, error.code, detail::DataTexts(error.data));
}

template <class T> void CorvaneJsonCall<T>::SetResult(T result) {
    _result = std::make_unique<T>(std::move(result));
    _resultSet = true;
    this->FireResult(*_result);
}

template <class T>
void CorvaneJsonCall<T>::HandleResult(const std::shared_ptr<WebMessage>& message,
                                      const std::string& resultText) {
    _lastMessage = message;
    HandleResult(resultText);
}

template <class T>
void CorvaneJsonCall<T>::PrehandleResult(const std::string& resultText, const ReplyRoot& root) {
    detail::CheckServerException(this->Sender(), resultText, root);
}

template <class T> void CorvaneJsonCall<T>::HandleResult(const std::string& resultText) {
    constexpr bool scalar = std::is_same_v<T, bool> || std::is_same_v<T, std::int32_t>;
    const IRemoteServices* remoting = &this->Service().RemoteServices();
    // Demangling costs more than reading a small reply: once per result type.
    static const std::string typeName = detail::ResultTypeName(typeid(T));
    detail::LogResponse(remoting, _method, resultText);
    kernel::Logger::ResetTime();
    try {
        if (detail::IsBlankOrNull(resultText)) {
            this->FireError(WebError("the response is empty, not deserializeable and/or wrong formatted:" +
                                     detail::LastCharacters(resultText, 500)));
            kernel::Logger::TimeLog("HandleResult for " + typeName);
            return;
        }
        std::optional<JsonRpcResponse<T>> response;
        // What the forced-restart check throws is a handling failure, not a parsing error.
        std::exception_ptr prehandleFailure;
        try {
            response =
                detail::ConverterOf(this->Service())
                    .template DeserializeObject<JsonRpcResponse<T>>(resultText, [&](const ReplyRoot& root) {
                        try {
                            PrehandleResult(resultText, root);
                        } catch (...) {
                            prehandleFailure = std::current_exception();
                        }
                    });
        } catch (const std::exception& e) {
            if (prehandleFailure) {
                std::rethrow_exception(prehandleFailure);
            }
            detail::LogParsingError(remoting, _method, typeName, e, resultText);
            this->FireError(
                WebError(std::string("<color=#8f0000>[JSON Parsing Error]:</color> ") + e.what()));
            kernel::Logger::TimeLog("HandleResult for " + typeName);
            return;
        }
        if (prehandleFailure) {
            std::rethrow_exception(prehandleFailure);
        }
        if (!response) {
            this->FireError(WebError("the response is empty, not deserializeable and/or wrong formatted:" +
                                     detail::LastCharacters(resultText, 500)));
        } else if (response->error) {
            this->FireError(JsonRpcErrorToWebError(*response->error));
        } else if (response->result.value) {
            this->FireResult(std::move(*response->result.value));
        } else if constexpr (scalar) {
            this->FireResult(T{});
        } else if (response->result.present && detail::IsOptional<T>) {
            this->FireResult(T{});
        } else if (response->result.present) {
            // Handlers are never given an absent record or list.
            this->FireError(
                WebError("the response has a null \"result\":" + detail::LastCharacters(resultText, 500)));
        } else {
            this->FireError(
                WebError("the response has no \"result\":" + detail::LastCharacters(resultText, 500)));
        }
        kernel::Logger::TimeLog("HandleResult for " + typeName);
    } catch (const std::exception& e) {
        DeliverHandlingFailure(e.what());
        kernel::Logger::Log("<color=#8f0000>[Error]</color>Error while trying to handle result (" + typeName +
                                "):" + e.what() + "\r\n\r\n",
                            kernel::LogLevel::Error);
        kernel::Logger::TimeLog("HandleResult for " + typeName);
    }
}

template <class T> void CorvaneJsonCall<T>::DeliverHandlingFailure(const std::string& what) {
    try {
        this->FireError(WebError(what));
    } catch (const std::exception& e) {
        // An error handler that fails on the failure report itself: logged, never let out.
        kernel::Logger::Log("<color=#8f0000>[Error]</color>Error handler of " + _method +
                                " failed: " + e.what(),
                            kernel::LogLevel::Error);
    }
}

// The usual way a service sends: a fresh message, prepared by the call object, queued.
template <class T, class... Params> void SendRequest(CorvaneJsonCall<T>& call, const Params&... parameters) {
    IRemoteServices& remoting = call.Service().RemoteServices();
    std::shared_ptr<WebMessage> message = remoting.CreateMessage();
    call.PrepareMessage(*message, parameters...);
    remoting.QueueMessage(call, message);
}

} // namespace mirelon::server
