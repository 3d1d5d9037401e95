#include "kernel/values/MongoId.h"

#include "kernel/values/InvariantCulture.h"
#include "kernel/values/JsonTokens.h"

#include <stdexcept>

namespace mirelon::kernel {

namespace {

template <class Json> std::optional<std::string> ScalarIdText(const Json& json) {
    if (json.is_string()) {
        return json.template get<std::string>();
    }
    if (json.is_number_unsigned()) {
        return InvariantCulture::ToText(json.template get<std::uint64_t>());
    }
    if (json.is_number_integer()) {
        return InvariantCulture::ToText(json.template get<std::int64_t>());
    }
    return std::nullopt;
}

template <class Json> MongoId ReadMongoId(const Json& json) {
    if (!json.is_object()) {
        auto text = ScalarIdText(json);
        return text ? MongoId(std::move(*text)) : MongoId();
    }
    // Read as a token stream: the value after "$id" or "$oid" counts, and the first end of an
    // object (a nested one included) ends the reading.
    MongoId result;
    std::string lastProperty;
    auto visit = [&](detail::JsonToken token, const Json& value, const std::string& key) {
        switch (token) {
        case detail::JsonToken::PropertyName:
            lastProperty = key;
            return true;
        case detail::JsonToken::EndObject:
            return false;
        case detail::JsonToken::Value:
            if (lastProperty == "$id" || lastProperty == "$oid") {
                if (auto text = ScalarIdText(value)) {
                    result = MongoId(std::move(*text));
                }
            }
            return true;
        default:
            return true;
        }
    };
    detail::WalkJsonTokens(json, visit);
    return result;
}

} // namespace

MongoId::MongoId(std::int32_t value) : _value(InvariantCulture::ToText(value)) {}

const std::string& MongoId::ToString() const {
    if (!_value) {
        throw std::invalid_argument("id: the id holds no text");
    }
    return *_value;
}

std::size_t MongoId::GetHashCode() const {
    return _value ? std::hash<std::string>{}(*_value) : 0;
}

MongoId MongoId::FromJson(const nlohmann::json& json) {
    return ReadMongoId(json);
}
MongoId MongoId::FromJson(const nlohmann::ordered_json& json) {
    return ReadMongoId(json);
}

nlohmann::json MongoId::ToJson() const {
    return _value ? nlohmann::json(*_value) : nlohmann::json(nullptr);
}

} // namespace mirelon::kernel
