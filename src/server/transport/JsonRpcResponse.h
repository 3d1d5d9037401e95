#pragma once

// The reply envelope {"jsonrpc", "id", "result", "error"}. Include in .cpp files only.

#include "platform/json/Reader.h"
#include "platform/json/Writer.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace mirelon::server {

struct JsonRpcError {
    std::int32_t code = 0;
    std::string message;
    nlohmann::json data = nlohmann::json::array();

    template <class V> void Visit(V& v) {
        v("code", code);
        v("message", message);
        v("data", data);
    }
};

// "result" as it came: whether the member was there at all, and its value read into T unless it
// was null.
template <class T> struct JsonRpcResult {
    bool present = false;
    bool isNull = false;
    std::optional<T> value;
};

namespace detail {
template <class T> struct ResultMember {
    // Reads through either reader's node, so a reply read from a fast document stays on it. The
    // result is read as a document of its own: its errors name the path inside the result.
    template <class Node> void ReadNode(const Node& j, JsonRpcResult<T>& out) const {
        out.present = true;
        out.isNull = j.Kind() == platform::json::JsonKind::Null;
        if (!out.isNull) {
            out.value.emplace(platform::json::detail::Fresh<T>());
            platform::json::ReadContext context;
            platform::json::detail::ReadValue(j, *out.value, context);
        }
    }
    void Read(const nlohmann::json& j, JsonRpcResult<T>& out) const {
        ReadNode(platform::json::DomNode(j), out);
    }
    void Write(nlohmann::json& j, const JsonRpcResult<T>& in) const {
        j = in.value ? platform::json::ToJson(*in.value) : nlohmann::json(nullptr);
    }
};
} // namespace detail

template <class T> struct JsonRpcResponse {
    std::optional<JsonRpcError> error;
    JsonRpcResult<T> result;
    std::string id;
    std::string jsonrpc;

    template <class V> void Visit(V& v) {
        v("error", error);
        v("result", result, detail::ResultMember<T>{});
        v("id", id);
        v("jsonrpc", jsonrpc);
    }
};

} // namespace mirelon::server
