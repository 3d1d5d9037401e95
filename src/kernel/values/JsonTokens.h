#pragma once

// Internal to the value readers: include only from .cpp files (pulls in nlohmann/json.hpp).

#include <nlohmann/json.hpp>
#include <string>

namespace mirelon::kernel::detail {

enum class JsonToken { StartObject, EndObject, StartArray, EndArray, PropertyName, Value };

// Replays a parsed document as the token stream of a streaming reader, in member order, so that
// readers written against tokens ("the value after property X", "stop at the first end of an
// object") keep their meaning. visit(token, json, key) returns false to stop; Walk returns false
// when stopped.
template <class Json, class Visit> bool WalkJsonTokens(const Json& json, Visit& visit) {
    static const std::string noKey;
    if (json.is_object()) {
        if (!visit(JsonToken::StartObject, json, noKey)) {
            return false;
        }
        for (auto it = json.begin(); it != json.end(); ++it) {
            if (!visit(JsonToken::PropertyName, json, it.key()) || !WalkJsonTokens(it.value(), visit)) {
                return false;
            }
        }
        return visit(JsonToken::EndObject, json, noKey);
    }
    if (json.is_array()) {
        if (!visit(JsonToken::StartArray, json, noKey)) {
            return false;
        }
        for (const auto& element : json) {
            if (!WalkJsonTokens(element, visit)) {
                return false;
            }
        }
        return visit(JsonToken::EndArray, json, noKey);
    }
    return visit(JsonToken::Value, json, noKey);
}

} // namespace mirelon::kernel::detail
