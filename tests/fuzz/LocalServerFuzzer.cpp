// The local game server's request handling, in-process without sockets: a session of request
// bodies separated by NUL bytes, each sent with the session cookie the server gave. Every
// request is answered (nothing escapes the dispatcher), a malformed request is the client's fault
// (no 5xx), and every reply body is a JSON-RPC envelope.

#include "FuzzSupport.h"
#include "localserver/LocalServer.h"
#include "localserver/RpcDispatcher.h"
#include "localserver/ServerState.h"
#include "localserver/handlers/GameHandlers.h"
#include "platform/codec/Codec.h"
#include "platform/net/HttpHeaders.h"

#include <nlohmann/json.hpp>
#include <string>

namespace localserver = mirelon::localserver;
using mirelon::fuzz::Input;

namespace {

const localserver::ServerState& Fixtures() {
    static const localserver::ServerState state =
        localserver::ServerState::FromFixtures(localserver::LocalServerOptions::DefaultFixturesDir());
    return state;
}

// The session id of a "PHPSESSID=<id>; path=/" reply header.
std::string SessionOf(const localserver::OutgoingReply& reply, std::string current) {
    for (const auto& [name, value] : reply.headers) {
        const std::string prefix = std::string(localserver::RpcDispatcher::SessionCookie) + "=";
        if (mirelon::platform::HttpHeaders::NamesEqual(name, "Set-Cookie") && value.starts_with(prefix)) {
            return value.substr(prefix.size(), value.find(';') - prefix.size());
        }
    }
    return current;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    mirelon::fuzz::QuietEngineLog();
    localserver::RpcDispatcher rpc(Fixtures());
    localserver::RegisterGameHandlers(rpc);

    Input input(data, size);
    std::string session;
    while (!input.Empty()) {
        localserver::IncomingRequest request;
        request.body = std::string(input.Until('\0'));
        request.target = "/";
        if (!session.empty()) {
            request.headers.emplace_back("Cookie", std::string(localserver::RpcDispatcher::SessionCookie) +
                                                       "=" + session);
        }
        const localserver::OutgoingReply reply = rpc.Handle(request);
        FUZZ_CHECK(reply.status < 500, std::to_string(reply.status) + " for " + request.body);
        const std::string body =
            reply.gzip ? mirelon::platform::codec::GzipDecompressOrPassThrough(reply.body) : reply.body;
        const nlohmann::json envelope = nlohmann::json::parse(body, nullptr, false);
        FUZZ_CHECK(envelope.is_object() && envelope.value("jsonrpc", "") == "2.0" &&
                       (envelope.contains("result") != envelope.contains("error")),
                   body);
        session = SessionOf(reply, session);
    }
    return 0;
}
