#pragma once

// The reader of a record family whose concrete class is chosen from the JSON object itself,
// usually its "type" member. A family derives from JsonCreationConverter<Base>, registers its
// classes with Add<Derived>("ClassName") and may override Create for a fallback; it is bound to
// the base by specialising platform::json::Polymorphic<Base>. Members of type
// std::unique_ptr<Base>, and vectors of them, then read through it everywhere. When Create gives
// nothing or the instance cannot be filled, the warning "JsonCreationConverter could not find an
// extended class ..." is logged and the rest of the record is read; a list leaves that item out.
// Writing goes member by member through each class's own field list.

#include "platform/json/Reader.h"
#include "platform/json/TypeRegistry.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace mirelon::server {

template <class T> class JsonCreationConverter : public platform::json::TypeRegistry<T> {
public:
    explicit JsonCreationConverter(std::string baseName)
        : platform::json::TypeRegistry<T>(std::move(baseName)) {}

    template <class U> static constexpr bool CanConvert() { return std::is_base_of_v<T, U>; }
    static constexpr bool CanRead() { return true; }
    static constexpr bool CanWrite() { return false; }

    // Reads one object: Create, then fill the instance; null when Create gave nothing.
    std::unique_ptr<T> ReadJson(const nlohmann::json& jObject) const {
        platform::json::ReadContext context;
        return ReadJson(jObject, context);
    }
    // The same, its warnings going where the context sends them.
    std::unique_ptr<T> ReadJson(const nlohmann::json& jObject, platform::json::ReadContext& context) const {
        return platform::json::detail::ReadPolymorphicWith(*this, platform::json::DomNode(jObject), context);
    }

    [[noreturn]] void WriteJson(nlohmann::json&, const T&) const {
        throw std::logic_error("JsonCreationConverter does not write; records are written member by member");
    }
};

} // namespace mirelon::server
