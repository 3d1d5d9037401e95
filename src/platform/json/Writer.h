#pragma once

// Writes records and values as compact JSON text through their field lists: members in
// declaration order, absent values as null, enumerations as lower-case member names. Include this
// in the .cpp files that write; record headers need only their Visit function.

#include "platform/json/Adapter.h"
#include "platform/json/EnumNames.h"
#include "platform/json/FieldRule.h"
#include "platform/json/JsonError.h"
#include "platform/json/Traits.h"
#include "platform/json/TypeRegistry.h"

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>

namespace mirelon::platform::json {

class Writer {
public:
    explicit Writer(std::string& out) : _out(out) {}

    // Record fields, as a Visit function names them.
    template <class M> void operator()(std::string_view key, const M& member) {
        Key(key);
        Value(member);
    }

    // A rule only changes how a member is read.
    template <class M> void operator()(std::string_view key, const M& member, const FieldRule&) {
        Key(key);
        Value(member);
    }

    template <class M, class C> void operator()(std::string_view key, const M& member, const C& converter) {
        Key(key);
        nlohmann::json j;
        converter.Write(j, member);
        Raw(j);
    }

    static constexpr bool Reading = false;

    template <class T> void Value(const T& value);

    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();
    void Key(std::string_view key);
    void Null();
    void Bool(bool value);
    void Signed(std::int64_t value);
    void Unsigned(std::uint64_t value);
    void Double(double value);
    void Float(float value);
    void String(std::string_view value);
    void Raw(const nlohmann::json& value);
    // The lower-case form of a member name.
    void EnumName(std::string_view name);

private:
    void Separate();

    std::string& _out;
    bool _needComma = false;
};

namespace detail {

template <class T> void WriteRecord(const T& record, Writer& writer) {
    writer.BeginObject();
    // Visit is shared with the reader and so not const; the writer only reads the members.
    const_cast<T&>(record).Visit(writer);
    writer.EndObject();
}

template <class E> void WriteEnum(E value, Writer& writer) {
    static_assert(NamedEnum<E>, "declare EnumNames<E> for every enumeration written to JSON");
    for (const auto& member : EnumNames<E>::Members) {
        if (member.value == value) {
            writer.EnumName(member.name);
            return;
        }
    }
    using U = std::underlying_type_t<E>;
    if constexpr (std::is_signed_v<U>) {
        writer.Signed(static_cast<std::int64_t>(static_cast<U>(value)));
    } else {
        writer.Unsigned(static_cast<std::uint64_t>(static_cast<U>(value)));
    }
}

} // namespace detail

template <class T> void Writer::Value(const T& value) {
    if constexpr (HasAdapter<T>) {
        nlohmann::json j;
        Adapter<T>::Write(j, value);
        Raw(j);
    } else if constexpr (std::is_same_v<T, nlohmann::json>) {
        Raw(value);
    } else if constexpr (std::is_same_v<T, bool>) {
        Bool(value);
    } else if constexpr (detail::Integer<T>) {
        if constexpr (std::is_signed_v<T>) {
            Signed(value);
        } else {
            Unsigned(value);
        }
    } else if constexpr (std::is_same_v<T, float>) {
        Float(value);
    } else if constexpr (std::is_floating_point_v<T>) {
        Double(static_cast<double>(value));
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        String(value);
    } else if constexpr (std::is_enum_v<T>) {
        detail::WriteEnum(value, *this);
    } else if constexpr (detail::IsOptional<T>::value) {
        if (value) {
            Value(*value);
        } else {
            Null();
        }
    } else if constexpr (detail::IsUniquePtr<T>::value) {
        using Element = typename T::element_type;
        if (!value) {
            Null();
        } else if constexpr (PolymorphicBase<Element>) {
            // Family members are written member by member as their own class declares them.
            if (const auto* entry = Polymorphic<Element>::Registry().EntryOf(*value)) {
                entry->write(*value, *this);
            } else if constexpr (detail::Record<Element>) {
                detail::WriteRecord(*value, *this);
            } else {
                throw JsonError("no registered class of " + Polymorphic<Element>::Registry().BaseName() +
                                " to write");
            }
        } else {
            Value(*value);
        }
    } else if constexpr (detail::IsVector<T>::value || detail::IsSet<T>::value) {
        BeginArray();
        for (const auto& item : value) {
            Value(item);
        }
        EndArray();
    } else if constexpr (detail::StringKeyedMap<T>) {
        BeginObject();
        for (const auto& [key, item] : value) {
            Key(key);
            Value(item);
        }
        EndObject();
    } else if constexpr (detail::Record<T>) {
        detail::WriteRecord(value, *this);
    } else {
        static_assert(detail::AlwaysFalse<T>,
                      "no JSON form for this type: give it a Visit function or an Adapter");
    }
}

template <class T> std::string WriteText(const T& value) {
    std::string out;
    Writer writer(out);
    writer.Value(value);
    return out;
}

// The same value as an object model (keys then in the model's own order).
template <class T> nlohmann::json ToJson(const T& value) {
    return nlohmann::json::parse(WriteText(value));
}

// A log-friendly description: the compact text, cut to `maxLength` characters.
template <class T> std::string Describe(const T& value, std::size_t maxLength = 1024) {
    std::string text = WriteText(value);
    if (text.size() > maxLength) {
        while (maxLength > 0 && (static_cast<unsigned char>(text[maxLength]) & 0xC0) == 0x80) {
            --maxLength; // keep whole UTF-8 sequences
        }
        text.resize(maxLength);
        text += "...";
    }
    return text;
}

} // namespace mirelon::platform::json
