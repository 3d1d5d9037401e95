#pragma once

#include "localserver/RpcDispatcher.h"
#include "platform/codec/Codec.h"

#include <nlohmann/json.hpp>
#include <string>
#include <utility>

namespace mirelon::localserver {

// One client against a dispatcher, keeping the session cookie between calls as the client does.
class RpcSession {
public:
    explicit RpcSession(RpcDispatcher& rpc, std::string cookie = {})
        : _rpc(rpc), _cookie(std::move(cookie)) {}

    // "name=value" of the session cookie the server last set; empty before a login.
    const std::string& Cookie() const { return _cookie; }

    nlohmann::json Call(const std::string& source, const std::string& method, const nlohmann::json& params) {
        IncomingRequest request;
        request.body =
            nlohmann::json{
                {"source", source}, {"method", method}, {"params", params}, {"id", 1}, {"resend", false}}
                .dump();
        request.target = "/";
        if (!_cookie.empty()) {
            request.headers.emplace_back("Cookie", _cookie);
        }
        const OutgoingReply reply = _rpc.Handle(request);
        for (const auto& [name, value] : reply.headers) {
            if (name == "Set-Cookie") {
                _cookie = value.substr(0, value.find(';'));
            }
        }
        return nlohmann::json::parse(reply.gzip ? platform::codec::GzipDecompressOrPassThrough(reply.body)
                                                : reply.body);
    }

    // The "loginAction" reply for the account, with a complete client description.
    nlohmann::json LogIn(const std::string& account) {
        return Call("user", "loginAction",
                    nlohmann::json::array({account,
                                           {{"client_version", "1"},
                                            {"language", "en"},
                                            {"platform", "linux"},
                                            {"hardware", "pc"},
                                            {"client_os", "x"},
                                            {"client_store", "none"}}}));
    }

    // Drops the session cookie: the next call comes from a client without a session.
    void LogOut() { _cookie.clear(); }

    // One entry sent alone through "executeBatch"; its answer.
    nlohmann::json Run(const nlohmann::json& entry) {
        return Call("commands", "executeBatch",
                    nlohmann::json::array({nlohmann::json::array({entry}), "b1"}))["result"]["batch"][0];
    }

private:
    RpcDispatcher& _rpc;
    std::string _cookie;
};

} // namespace mirelon::localserver
