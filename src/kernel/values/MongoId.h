#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace mirelon::kernel {

// The name of every object the game server stores. An id read from the server holds whatever text
// the server sent; client-made ids (MongoIdGenerator) are 24 lower-case hex digits. An id may hold
// no text at all (the default), which stands for "no id".
class MongoId {
public:
    MongoId() = default;
    explicit MongoId(std::string value) : _value(std::move(value)) {}
    // The decimal text of the number (42 gives "42").
    explicit MongoId(std::int32_t value);

    const std::optional<std::string>& Value() const { return _value; }
    bool IsNull() const { return !_value.has_value(); }
    // The text; std::invalid_argument naming "id" for an id without text.
    const std::string& ToString() const;

    // Ordinal, case-sensitive; two ids without text are equal.
    friend bool operator==(const MongoId& a, const MongoId& b) { return a._value == b._value; }
    // An id without text equals no text.
    friend bool operator==(const MongoId& a, std::string_view text) { return a._value && *a._value == text; }

    std::size_t GetHashCode() const;

    // A string, an integer (its decimal text), or an object whose "$id" or "$oid" member holds a
    // string or integer (the last such value in member order wins). Everything else, an object
    // without either member included, gives an id without text; this never throws.
    static MongoId FromJson(const nlohmann::json& json);
    static MongoId FromJson(const nlohmann::ordered_json& json);
    // The text as a JSON string, or JSON null for an id without text.
    nlohmann::json ToJson() const;

private:
    std::optional<std::string> _value;
};

} // namespace mirelon::kernel

template <> struct std::hash<mirelon::kernel::MongoId> {
    std::size_t operator()(const mirelon::kernel::MongoId& id) const noexcept { return id.GetHashCode(); }
};
