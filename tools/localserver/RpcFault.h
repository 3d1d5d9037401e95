#pragma once

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace mirelon::localserver {

// Thrown by a method handler to answer with a JSON-RPC "error" record, or by a command handler
// to fail its batch entry.
class RpcFault : public std::runtime_error {
public:
    RpcFault(int code, const std::string& message, nlohmann::json data = nlohmann::json::array())
        : std::runtime_error(message), _code(code), _data(std::move(data)) {}

    int Code() const { return _code; }
    const nlohmann::json& Data() const { return _data; }

    // Standard JSON-RPC codes; they stay clear of the game's own small codes (1, -1 ... -4),
    // to which the client reacts with maintenance notices and reloads.
    static constexpr int ParseError = -32700;
    static constexpr int InvalidRequest = -32600;
    static constexpr int MethodNotFound = -32601;
    static constexpr int InvalidParams = -32602;
    static constexpr int InternalError = -32603;

private:
    int _code;
    nlohmann::json _data;
};

} // namespace mirelon::localserver
