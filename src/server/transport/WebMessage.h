#pragma once

#include "platform/device/Clock.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace mirelon::server {

// The request body as a record: {"source", "method", "params", "id", "resend"} in this order.
struct WebMessagePostData {
    std::string source;
    std::string method;
    // Each parameter already in its JSON text form (written by the JSON service).
    std::vector<std::string> params;
    std::int32_t id = 0;
    bool resend = false;

    // The compact JSON text of the body.
    std::string ToJson() const;
    // The body without "params", the only form of a request that goes to a log.
    std::string ToJsonWithoutParams() const;
};

// One request and what came back for it. Made only by IRemoteServices::CreateMessage and shared
// by the caller, the message manager and the transport.
class WebMessage {
public:
    explicit WebMessage(std::int32_t requestId) : requestId(requestId) {}

    // Writes postData again from currentPostData (the transport does so when it resends). A body
    // written in another form (a standard JSON-RPC request, a joined array) is kept as it is.
    void BuildPostData() {
        if (!rawPostData) {
            postData = currentPostData.ToJson();
        }
    }

    // "Url: <url>". The address never carries the session id, so this is safe to log.
    std::string ToString() const { return "Url: " + url; }

    std::vector<std::string> originalParameters; // JSON texts of the call's parameters
    WebMessagePostData currentPostData;
    std::string postData;     // empty: the message is never sent
    bool rawPostData = false; // postData is not written from currentPostData
    std::string url;
    std::string result;
    std::string error;
    const std::int32_t requestId;
    // 0: answered; anything else: failed (the transport reports 6).
    std::int32_t status = 0;
    std::int32_t tries = 0;
    // Noted for the message, never transmitted: the transport sets its own headers.
    std::string contentType;
    std::map<std::string, std::string> headers;
    double requestDuration = 0.0; // milliseconds, of the last exchange
    platform::UtcTime requestStart{};
    platform::UtcTime requestEnd{};
};

} // namespace mirelon::server
