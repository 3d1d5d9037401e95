/*
 * Holds the parts of an id that need the heap, number formatting or JSON. Both FromJson overloads
 * share one template: a string or integer becomes the id directly, while an object is walked token
 * by token, with the latest property name deciding which values count.
 */
#include "kernel/values/MongoId.h"

#include "kernel/values/InvariantCulture.h"
#include "kernel/values/JsonTokens.h"

#include <stdexcept>

namespace mirelon::kernel {

namespace {

// The id of a string or integer; false for anything else.
template <class Json> bool ScalarId(const Json& json, MongoId& id) {
    if (json.is_string()) {
        id = MongoId(json.template get_ref<const typename Json::string_t&>());
    } else if (json.is_number_unsigned()) {
        // Unsigned numbers are tested first because nlohmann's is_number_integer is true for them
        // as well, and a value above INT64_MAX would not fit the signed branch.
        id = MongoId(InvariantCulture::ToText(json.template get<std::uint64_t>()));
    } else if (json.is_number_integer()) {
        id = MongoId(InvariantCulture::ToText(json.template get<std::int64_t>()));
    } else {
        return false;
    }
    return true;
}

template <class Json> MongoId ReadMongoId(const Json& json) {
    if (!json.is_object()) {
        MongoId id;
        ScalarId(json, id);
        return id;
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
                // The result is ignored on purpose of order: a null or boolean here leaves an id
                // found earlier in place.
                ScalarId(value, result);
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

MongoId::MongoId(std::int32_t value) : _inline {} {
    SetText(InvariantCulture::ToText(value));
}

MongoId& MongoId::operator=(const MongoId& other) {
    // The copy is finished before the move assignment releases the old text, so a failed
    // allocation leaves this id as it was.
    if (this != &other) {
        *this = MongoId(other);
    }
    return *this;
}

void MongoId::SetLongText(std::string_view value) {
    // The former heap text is not freed here, since value may be a view into it; Assign deletes it
    // after this copy. If new throws, neither _long nor _state has changed. No terminating zero is
    // stored, so the size must always travel with the pointer.
    _long = LongText{new char[value.size()], value.size()};
    std::memcpy(_long.data, value.data(), value.size());
    _state = kLong;
}

std::string MongoId::ToString() const {
    if (IsNull()) {
        throw std::invalid_argument("id: the id holds no text");
    }
    return std::string(Text());
}

MongoId MongoId::FromJson(const nlohmann::json& json) {
    return ReadMongoId(json);
}
MongoId MongoId::FromJson(const nlohmann::ordered_json& json) {
    return ReadMongoId(json);
}

nlohmann::json MongoId::ToJson() const {
    // An empty text is still a text and gives "", not null.
    return IsNull() ? nlohmann::json(nullptr) : nlohmann::json(std::string(Text()));
}

} // namespace mirelon::kernel
